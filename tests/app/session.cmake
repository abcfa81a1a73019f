# Tests of the parent session, the remembered sign-in, biometric sign-in, the sign-in and account
# creation screens and the entry's routing, against the scripted HTTPS test service.
norvanta_add_screen_tests(app_session_tests session
  session_auth_state_test.cpp
  session_entry_test.cpp
  session_keychain_service_test.cpp
  signin_biometric_auth_test.cpp
  signin_form_submission_test.cpp
  signin_login_view_test.cpp
  signin_register_view_test.cpp
  signin_screens_qml_test.cpp)
target_link_libraries(app_session_tests PRIVATE norvanta_test_support)
