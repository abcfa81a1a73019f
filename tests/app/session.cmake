# Tests of the parent session, the remembered sign-in, biometric sign-in, the sign-in and account
# creation screens and the entry's routing. They run the screens against the scripted HTTPS test
# service, offscreen, in a binary of their own with the Norvanta QML plugin linked.
find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
file(GLOB session_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/session/*_test.cpp")
add_executable(app_session_tests ${session_tests} session/SessionTestMain.cpp session/SessionTestSupport.h)
target_include_directories(app_session_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/session")
target_link_libraries(app_session_tests PRIVATE
  norvanta_app_lib norvanta_app_libplugin norvanta_test_support norvanta_warnings GTest::gtest Qt6::Test)
gtest_discover_tests(app_session_tests
  DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1" TIMEOUT 120)
