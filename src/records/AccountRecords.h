#pragma once

// Bodies of account creation, sign-in, token refresh and account deletion, and the service's error
// body.

#include <optional>
#include <string>
#include <tuple>

#include "records/Fields.h"

namespace norvanta::records {

struct RegisterRequest {
    std::string email;
    std::string password;
    std::string phone;
    std::string name;
    std::optional<std::string> region;

    static constexpr auto fields = std::tuple{
        required("email", &RegisterRequest::email),   required("password", &RegisterRequest::password),
        required("phone", &RegisterRequest::phone),   required("name", &RegisterRequest::name),
        optional("region", &RegisterRequest::region),
    };
};

struct LoginRequest {
    std::string email;
    std::string password;

    static constexpr auto fields = std::tuple{
        required("email", &LoginRequest::email),
        required("password", &LoginRequest::password),
    };
};

// The parent types the password again to delete the account; never log a written request.
struct DeleteAccountRequest {
    std::string password;

    static constexpr auto fields = std::tuple{
        required("password", &DeleteAccountRequest::password),
    };
};

// Carries the session token: never log a written or received AuthResponse.
struct AuthResponse {
    std::string token;
    std::string parentId;
    std::string email;
    std::optional<std::string> phone;
    std::string name;
    std::optional<std::string> region;
    std::optional<std::string> dohServerId;
    std::optional<std::string> dohBaseURL;

    static constexpr auto fields = std::tuple{
        required("token", &AuthResponse::token),
        required("parent_id", &AuthResponse::parentId),
        required("email", &AuthResponse::email),
        optional("phone", &AuthResponse::phone),
        required("name", &AuthResponse::name),
        optional("region", &AuthResponse::region),
        optional("doh_server_id", &AuthResponse::dohServerId),
        optional("doh_base_url", &AuthResponse::dohBaseURL),
    };
};

struct ErrorResponse {
    std::string error;

    static constexpr auto fields = std::tuple{
        required("error", &ErrorResponse::error),
    };
};

}  // namespace norvanta::records
