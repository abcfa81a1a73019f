# Tests of the application shell: the state objects, the role and region onboarding and the shared
# UI pieces.
norvanta_add_screen_tests(app_shell_tests shell
  onboarding_flow_test.cpp
  onboarding_screens_test.cpp
  scene_phase_source_test.cpp
  state_appearance_manager_test.cpp
  state_child_app_state_test.cpp
  state_error_alert_test.cpp
  state_on_main_test.cpp
  state_role_manager_test.cpp
  ui_color_hex_test.cpp
  ui_focus_reveal_qml_test.cpp
  ui_list_hold_test.cpp
  ui_plain_text_test.cpp
  ui_relative_time_tick_test.cpp
  ui_rows_view_varied_test.cpp
  ui_shadow_box_test.cpp
  ui_shadow_box_window_test.cpp
  ImageDifference.h
  ui_shared_pieces_test.cpp
  ui_spinner_spokes_test.cpp
  ui_symbols_test.cpp
  ui_text_ink_test.cpp
  ui_view_tab_order_test.cpp
  ui_waiting_cue_test.cpp)
# The shared window for an item of the module, as "qt/ItemWindow.h".
target_include_directories(app_shell_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
target_compile_definitions(app_shell_tests PRIVATE
  NORVANTA_SYMBOL_NAMES_FILE="${CMAKE_CURRENT_SOURCE_DIR}/shell/symbol_names.txt"
  NORVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
