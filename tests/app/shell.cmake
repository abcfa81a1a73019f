# Tests of the application shell: the state objects, the role and region onboarding and the shared
# UI pieces. They need a GUI application (fonts, windows, offscreen QML), so they run in a binary of
# their own with the Norvanta QML plugin linked.
find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
file(GLOB shell_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/shell/*_test.cpp")
add_executable(app_shell_tests ${shell_tests} shell/ShellTestMain.cpp shell/ShellTestSupport.h)
target_include_directories(app_shell_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/shell")
target_link_libraries(app_shell_tests PRIVATE
  norvanta_app_lib norvanta_app_libplugin norvanta_warnings GTest::gtest Qt6::Test)
target_compile_definitions(app_shell_tests PRIVATE
  NORVANTA_SYMBOL_NAMES_FILE="${CMAKE_CURRENT_SOURCE_DIR}/shell/symbol_names.txt"
  NORVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(app_shell_tests
  DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1")
