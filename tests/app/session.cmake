# Tests of the parent session, the remembered sign-in, biometric sign-in, the sign-in and account
# creation screens and the entry's routing, against the scripted HTTPS test service.
norvanta_add_screen_tests(app_session_tests session)
target_link_libraries(app_session_tests PRIVATE norvanta_test_support)
