/*
 * Request and response records for enrolling devices and for the check-in of enrolled ones. Each
 * record binds its members to snake_case JSON keys through a `fields` tuple of `required` and
 * `optional` entries from records/Fields.h. The key enrollment_code is shared by the init
 * response, the QR payload and the completion request, so one value can pass through all three.
 * The completion and manual responses nest a full `Device`, and the manual response also nests
 * `SetupInstructions`, so reading them means reading those records by their own `fields`.
 */
#pragma once

// Enrolment of devices (by QR code for child devices, by hand for consoles and televisions) and
// the periodic check-in of enrolled child devices.

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "records/DeviceRecords.h"
#include "records/Fields.h"

namespace norvanta::records {

struct InitEnrollmentRequest {
    std::string deviceId;
    std::string deviceName;
    std::string deviceType;

    // Each entry pairs a JSON key with the member it fills; the key text, not the member name, is
    // what travels.
    static constexpr auto fields = std::tuple{
        required("device_id", &InitEnrollmentRequest::deviceId),
        required("device_name", &InitEnrollmentRequest::deviceName),
        required("device_type", &InitEnrollmentRequest::deviceType),
    };
};

struct InitEnrollmentResponse {
    std::string enrollmentCode;
    std::string deviceId;
    // A string, read nowhere in this code; any reading of it as a time happens where it is used.
    std::string expiresAt;

    static constexpr auto fields = std::tuple{
        required("enrollment_code", &InitEnrollmentResponse::enrollmentCode),
        required("device_id", &InitEnrollmentResponse::deviceId),
        required("expires_at", &InitEnrollmentResponse::expiresAt),
    };
};

// The enrolment QR payload: its written text (compact JSON, these four keys) is the QR code's text.
struct QRCodeData {
    // Bound to the same key, enrollment_code, as the init response and the completion request.
    std::string enrollmentCode;
    std::string deviceId;
    std::string deviceName;
    std::string deviceType;

    static constexpr auto fields = std::tuple{
        required("enrollment_code", &QRCodeData::enrollmentCode),
        required("device_id", &QRCodeData::deviceId),
        required("device_name", &QRCodeData::deviceName),
        required("device_type", &QRCodeData::deviceType),
    };
};

struct EnrollmentStatusResponse {
    std::string status;
    std::string deviceId;
    // All three endpoint fields are optional, so a status may carry none of them and a reader must
    // handle each being empty.
    std::optional<std::string> dohEndpoint;
    std::optional<std::string> dohBaseUrl;
    std::optional<std::string> apiBaseUrl;

    static constexpr auto fields = std::tuple{
        required("status", &EnrollmentStatusResponse::status),
        required("device_id", &EnrollmentStatusResponse::deviceId),
        optional("doh_endpoint", &EnrollmentStatusResponse::dohEndpoint),
        optional("doh_base_url", &EnrollmentStatusResponse::dohBaseUrl),
        optional("api_base_url", &EnrollmentStatusResponse::apiBaseUrl),
    };
};

struct CompleteEnrollmentRequest {
    std::string enrollmentCode;
    std::string deviceName;
    // Optional, so a completion can be sent without naming a child.
    std::optional<std::string> childId;

    static constexpr auto fields = std::tuple{
        required("enrollment_code", &CompleteEnrollmentRequest::enrollmentCode),
        required("device_name", &CompleteEnrollmentRequest::deviceName),
        optional("child_id", &CompleteEnrollmentRequest::childId),
    };
};

struct CompleteEnrollmentResponse {
    std::string message;
    // Read as a nested object through Device's own `fields`, so every key that Device requires
    // must be present inside "device".
    Device device;
    // A separate key from the nested device's doh_endpoint; nothing here ties the two values
    // together.
    std::string dohEndpoint;

    static constexpr auto fields = std::tuple{
        required("message", &CompleteEnrollmentResponse::message),
        required("device", &CompleteEnrollmentResponse::device),
        required("doh_endpoint", &CompleteEnrollmentResponse::dohEndpoint),
    };
};

struct CheckinRequest {
    std::string deviceId;
    std::string deviceType;

    static constexpr auto fields = std::tuple{
        required("device_id", &CheckinRequest::deviceId),
        required("device_type", &CheckinRequest::deviceType),
    };
};

struct CheckinResponse {
    // Only `status` is required; every endpoint field and the server time may be absent from a
    // check-in reply.
    std::string status;
    std::optional<std::string> dohEndpoint;
    std::optional<std::string> dohBaseUrl;
    std::optional<std::string> serverTime;

    static constexpr auto fields = std::tuple{
        required("status", &CheckinResponse::status),
        optional("doh_endpoint", &CheckinResponse::dohEndpoint),
        optional("doh_base_url", &CheckinResponse::dohBaseUrl),
        optional("server_time", &CheckinResponse::serverTime),
    };
};

struct ManualEnrollmentRequest {
    std::string deviceName;
    std::string deviceType;  // the raw value of a ManualDeviceType
    // Optional: a manual enrolment can go without an address.
    std::optional<std::string> deviceIP;
    std::optional<std::string> childId;

    static constexpr auto fields = std::tuple{
        required("device_name", &ManualEnrollmentRequest::deviceName),
        required("device_type", &ManualEnrollmentRequest::deviceType),
        optional("device_ip", &ManualEnrollmentRequest::deviceIP),
        optional("child_id", &ManualEnrollmentRequest::childId),
    };
};

struct SetupInstructions {
    std::string platform;
    // Kept as text; nothing in this record checks that it is an address.
    std::string dnsServerIP;
    // Kept in the order the JSON array gives, which is the order the steps are listed in.
    std::vector<std::string> steps;

    static constexpr auto fields = std::tuple{
        required("platform", &SetupInstructions::platform),
        required("dns_server_ip", &SetupInstructions::dnsServerIP),
        required("steps", &SetupInstructions::steps),
    };
};

struct ManualEnrollmentResponse {
    std::string message;
    Device device;
    std::string dnsServer;
    SetupInstructions setupInstructions;
    std::string note;

    static constexpr auto fields = std::tuple{
        required("message", &ManualEnrollmentResponse::message),
        required("device", &ManualEnrollmentResponse::device),
        required("dns_server", &ManualEnrollmentResponse::dnsServer),
        required("setup_instructions", &ManualEnrollmentResponse::setupInstructions),
        required("note", &ManualEnrollmentResponse::note),
    };
};

}  // namespace norvanta::records
