# The application end to end: its own window with a real NorvantaApp, offscreen, driven like a
# person against the local stand-in for the service running in-process over HTTPS.
find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
file(GLOB e2e_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/e2e/*_test.cpp")
add_executable(app_e2e_tests ${e2e_tests} e2e/E2eTestMain.cpp e2e/AppDriver.h)
target_include_directories(app_e2e_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/e2e")
target_link_libraries(app_e2e_tests PRIVATE
  norvanta_app_lib norvanta_app_libplugin norvanta_stand_in norvanta_warnings
  nlohmann_json::nlohmann_json GTest::gtest Qt6::Test)
gtest_discover_tests(app_e2e_tests
  DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1" TIMEOUT 120)
