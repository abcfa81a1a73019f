# The parent's sign-in and account creation.
norvanta_app_files(
  SOURCES
    AccountCreatedAlert.h
    FormFields.cpp
    FormFields.h
    LoginViewModel.cpp
    LoginViewModel.h
    RegisterViewModel.cpp
    RegisterViewModel.h
  QML
    LoginView.qml
    RegisterView.qml
    SignInTheme.qml
)
