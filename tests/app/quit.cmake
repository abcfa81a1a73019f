# The application quitting as its window closes, in a process of its own: app_quit_tests starts
# app_quit_probe (runApplication, as main() calls it) and closes its window.
add_executable(app_quit_probe quit/QuitProbe.cpp)
target_link_libraries(app_quit_probe PRIVATE norvanta_entry norvanta_app_libplugin norvanta_warnings)
add_executable(app_quit_tests quit/app_quit_test.cpp)
target_link_libraries(app_quit_tests PRIVATE norvanta_warnings GTest::gtest_main)
target_include_directories(app_quit_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/client" "${PROJECT_SOURCE_DIR}/tests/support")
target_compile_definitions(app_quit_tests PRIVATE NORVANTA_QUIT_PROBE="$<TARGET_FILE:app_quit_probe>")
add_dependencies(app_quit_tests app_quit_probe)
gtest_discover_tests(app_quit_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 180)
