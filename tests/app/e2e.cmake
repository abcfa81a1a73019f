# The application end to end: its own window with a real NorvantaApp, offscreen, driven like a
# person against the local stand-in for the service running in-process over HTTPS.
norvanta_add_screen_tests(app_e2e_tests e2e
  child_block_allow_e2e_test.cpp
  family_invitation_e2e_test.cpp
  first_run_e2e_test.cpp)
# The driver asks QtQuickTest whether a layout still has to place what it taps.
find_package(Qt6 6.4 REQUIRED COMPONENTS QuickTest)
target_link_libraries(app_e2e_tests PRIVATE norvanta_stand_in nlohmann_json::nlohmann_json Qt6::QuickTest)
target_include_directories(app_e2e_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/stand-in" "${CMAKE_CURRENT_SOURCE_DIR}/session")
