// Service answers the previews of the parent's dashboard screens show, as the service would send
// them: the screens' objects take them through the same readers as a real answer.
#pragma once

#include <QString>

namespace norvanta::preview {

// GET children of a family with no children and no devices yet.
inline constexpr const char* noChildren = R"json({"children": [], "unassigned_devices": []})json";

// GET children: three children, one with a device of each presence and state, one without devices.
inline constexpr const char* familyChildren = R"json({
  "children": [
    {
      "id": "c-1",
      "family_id": "f-1",
      "name": "Mia",
      "is_active": true,
      "created_at": "2026-01-01T00:00:00Z",
      "updated_at": "2026-01-01T00:00:00Z",
      "devices": [
        {
          "id": "d-1",
          "parent_id": "p-1",
          "device_name": "iPhone 15",
          "device_type": "ios",
          "doh_endpoint": "https://doh.example/d-1",
          "is_active": true,
          "created_at": "2026-01-01T00:00:00Z",
          "updated_at": "2026-01-01T00:00:00Z",
          "is_online": true,
          "friendly_name": "Mia's iPhone"
        },
        {
          "id": "d-2",
          "parent_id": "p-1",
          "device_name": "iPad Air",
          "device_type": "tablet",
          "doh_endpoint": "https://doh.example/d-2",
          "is_active": true,
          "created_at": "2026-01-01T00:00:00Z",
          "updated_at": "2026-01-01T00:00:00Z",
          "is_online": false
        },
        {
          "id": "d-3",
          "parent_id": "p-1",
          "device_name": "Chromebook",
          "device_type": "chromeos",
          "doh_endpoint": "https://doh.example/d-3",
          "is_active": true,
          "created_at": "2026-01-01T00:00:00Z",
          "updated_at": "2026-01-01T00:00:00Z"
        },
        {
          "id": "d-4",
          "parent_id": "p-1",
          "device_name": "Switch",
          "device_type": "nintendo",
          "doh_endpoint": "https://doh.example/d-4",
          "is_active": false,
          "created_at": "2026-01-01T00:00:00Z",
          "updated_at": "2026-01-01T00:00:00Z"
        },
        {
          "id": "d-5",
          "parent_id": "p-1",
          "device_name": "Galaxy Tab",
          "device_type": "android",
          "doh_endpoint": "https://doh.example/d-5",
          "is_active": false,
          "created_at": "2026-01-01T00:00:00Z",
          "updated_at": "2026-01-01T00:00:00Z",
          "is_online": false
        }
      ]
    },
    {
      "id": "c-2",
      "family_id": "f-1",
      "name": "Leo",
      "is_active": true,
      "created_at": "2026-01-01T00:00:00Z",
      "updated_at": "2026-01-01T00:00:00Z",
      "devices": [
        {
          "id": "d-6",
          "parent_id": "p-1",
          "device_name": "Pixel 8",
          "device_type": "android",
          "doh_endpoint": "https://doh.example/d-6",
          "is_active": false,
          "created_at": "2026-01-01T00:00:00Z",
          "updated_at": "2026-01-01T00:00:00Z",
          "is_online": false
        }
      ]
    },
    {
      "id": "c-3",
      "family_id": "f-1",
      "name": "Ava",
      "is_active": true,
      "created_at": "2026-01-01T00:00:00Z",
      "updated_at": "2026-01-01T00:00:00Z",
      "devices": []
    }
  ],
  "unassigned_devices": []
})json";

// The family of familyChildren asked again a while later: Leo's Pixel 8 has come online.
QString laterFamilyChildren();

// GET children whose names a service may well send: one unbroken 100-character word, a name in a
// right-to-left script, names and device names with line breaks in them, and a name whose first
// character is a Tibetan stack the machine may have no font for.
inline constexpr const char* outsideTextChildren = R"json({
  "children": [
    {
      "id": "c-1", "family_id": "f-1",
      "name": "Wolfeschlegelsteinhausenbergerdorffwelchevoralternwarengewissenhaftschaferswessenschafewarenwohlgep",
      "is_active": true, "created_at": "2026-01-01T00:00:00Z", "updated_at": "2026-01-01T00:00:00Z",
      "devices": [
        {"id": "d-1", "parent_id": "p-1", "device_type": "ios", "doh_endpoint": "https://doh.example/d-1",
         "device_name": "3F2504E0-4F89-11D3-9A0C-0305E82C3301-3F2504E0-4F89-11D3-9A0C-0305E82C3301",
         "is_active": true, "created_at": "2026-01-01T00:00:00Z", "updated_at": "2026-01-01T00:00:00Z",
         "is_online": true}
      ]
    },
    {
      "id": "c-2", "family_id": "f-1",
      "name": "\u05de\u05d9\u05d4 \u05db\u05d4\u05df",
      "is_active": true, "created_at": "2026-01-01T00:00:00Z", "updated_at": "2026-01-01T00:00:00Z",
      "devices": [
        {"id": "d-2", "parent_id": "p-1", "device_type": "tablet", "doh_endpoint": "https://doh.example/d-2",
         "device_name": "\u05d0\u05d9\u05d9\u05e4\u05d3 \u05e9\u05dc \u05de\u05d9\u05d4",
         "is_active": true, "created_at": "2026-01-01T00:00:00Z", "updated_at": "2026-01-01T00:00:00Z",
         "is_online": false}
      ]
    },
    {
      "id": "c-3", "family_id": "f-1",
      "name": "Leo\nRose\r\nLee\n\n\nSecond line\tand a tab",
      "is_active": true, "created_at": "2026-01-01T00:00:00Z", "updated_at": "2026-01-01T00:00:00Z",
      "devices": [
        {"id": "d-3", "parent_id": "p-1", "device_type": "android", "doh_endpoint": "https://doh.example/d-3",
         "device_name": "Tablet\n(kitchen)\n\n\n\n\nthird line",
         "is_active": true, "created_at": "2026-01-01T00:00:00Z", "updated_at": "2026-01-01T00:00:00Z",
         "is_online": true}
      ]
    },
    {
      "id": "c-4", "family_id": "f-1",
      "name": "\u0f67\u0f90\u0fb5\u0fa8\u0fb3\u0fba\u0fbc\u0fbb\u0f83\u0f7c\u0f7b \u0e1b\u0e34\u0e4a\u0e48",
      "is_active": true, "created_at": "2026-01-01T00:00:00Z", "updated_at": "2026-01-01T00:00:00Z",
      "devices": []
    }
  ],
  "unassigned_devices": []
})json";

// POST of a hand-registered device: the device and its DNS set-up instructions.
inline constexpr const char* manualEnrollment = R"json({
  "message": "Device registered",
  "dns_server": "203.0.113.9",
  "note": "DNS changes can take a few minutes to apply.",
  "device": {
    "id": "d-9",
    "parent_id": "p-1",
    "device_name": "Living Room PS5",
    "device_type": "playstation",
    "doh_endpoint": "https://doh.example/d-9",
    "is_active": true,
    "created_at": "2026-01-01T00:00:00Z",
    "updated_at": "2026-01-01T00:00:00Z"
  },
  "setup_instructions": {
    "platform": "PlayStation",
    "dns_server_ip": "203.0.113.53",
    "steps": [
      "Go to Settings > Network > Settings > Set Up Internet Connection.",
      "Select your connection, press Options and choose Advanced Settings.",
      "Set DNS Settings to Manual and enter the Primary DNS shown above.",
      "Save and restart the console."
    ]
  }
})json";

// What a child's device shows in its QR code.
inline constexpr const char* enrollmentQRCode =
    R"json({"enrollment_code": "K7Q2M9", "device_id": "5d0c6a2e", "device_name": "Mia's iPad", "device_type": "ios"})json";

// POST enrollment/complete: the scanned iPad, now Mia's.
inline constexpr const char* enrollmentCompleted = R"json({
  "message": "Device enrolled",
  "doh_endpoint": "https://doh.example/5d0c6a2e",
  "device": {
    "id": "5d0c6a2e",
    "parent_id": "p-1",
    "child_id": "c-1",
    "device_name": "Mia's iPad",
    "device_type": "ios",
    "doh_endpoint": "https://doh.example/5d0c6a2e",
    "is_active": true,
    "created_at": "2026-01-01T00:00:00Z",
    "updated_at": "2026-01-01T00:00:00Z"
  }
})json";

}  // namespace norvanta::preview
