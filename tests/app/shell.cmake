# Tests of the application shell: the state objects, the role and region onboarding and the shared
# UI pieces.
norvanta_add_screen_tests(app_shell_tests shell)
target_compile_definitions(app_shell_tests PRIVATE
  NORVANTA_SYMBOL_NAMES_FILE="${CMAKE_CURRENT_SOURCE_DIR}/shell/symbol_names.txt"
  NORVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
