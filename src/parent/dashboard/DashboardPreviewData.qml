pragma Singleton
import QtQuick

// A family as the service would answer it, for the previews of the dashboard's screens.
QtObject {
    function device(id, name, type, active, online, friendly) {
        const d = { id: id, parent_id: "p-1", device_name: name, device_type: type, doh_endpoint: "https://doh.example/" + id,
                    is_active: active, created_at: "2026-01-01T00:00:00Z", updated_at: "2026-01-01T00:00:00Z" }
        if (online !== undefined) d.is_online = online
        if (friendly !== undefined) d.friendly_name = friendly
        return d
    }
    function child(id, name, devices) {
        return { id: id, family_id: "f-1", name: name, is_active: true, created_at: "2026-01-01T00:00:00Z",
                 updated_at: "2026-01-01T00:00:00Z", devices: devices }
    }
    readonly property string children: JSON.stringify({ children: [
        child("c-1", "Mia", [device("d-1", "iPhone 15", "ios", true, true, "Mia's iPhone"),
                             device("d-2", "iPad Air", "tablet", true, false),
                             device("d-3", "Chromebook", "chromeos", true),
                             device("d-4", "Switch", "nintendo", false),
                             device("d-5", "Galaxy Tab", "android", false, false)]),
        child("c-2", "Leo", [device("d-6", "Pixel 8", "android", false, false)]),
        child("c-3", "Ava", [])
    ], unassigned_devices: [] })
    readonly property string manualEnrollment: JSON.stringify({
        message: "Device registered", dns_server: "203.0.113.9", note: "DNS changes can take a few minutes to apply.",
        device: device("d-9", "Living Room PS5", "playstation", true),
        setup_instructions: { platform: "PlayStation", dns_server_ip: "203.0.113.53", steps: [
            "Go to Settings > Network > Settings > Set Up Internet Connection.",
            "Select your connection, press Options and choose Advanced Settings.",
            "Set DNS Settings to Manual and enter the Primary DNS shown above.",
            "Save and restart the console."] } })
    readonly property string qrPayload: JSON.stringify({ enrollment_code: "K7Q2M9", device_id: "5d0c6a2e", device_name: "Mia's iPad", device_type: "ios" })
}
