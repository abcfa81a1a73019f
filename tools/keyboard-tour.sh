#!/usr/bin/env bash
# Runs the application on a virtual display, against the local stand-in, in a fresh home, and
# drives every parent screen from the keyboard alone: the role choice, the region, account
# creation, the dashboard (empty, then with a child: refresh, the add-child form, the add-device
# sheet with its scanner and its manual enrolment and instructions), the child's detail (its tabs
# and time windows, a device row and its unlink question, the link-device sheet with its delete
# question, the block switch, an activity row, rename), the family (members, an invitation, a
# joined parent's sheet and removal question), the home network, the settings (appearance, the
# account-deletion question and password sheet), sign-out, a failed sign-in with its alert and the
# join-family sheet. After each step it saves a screenshot to <outdir> (default
# build/keyboard-tour), named for the step and for where the focus should be, so that a person
# can check the focus ring, the Tab order and what each key did.
#
# The stand-in gets what a real family would have made meanwhile through its REST API (curl):
# a child's tablet waiting to be enrolled (whose QR code the scanner reads from an image folder),
# its check-in (so that DNS activity flows), blocked sites, a device of no child, and a second
# parent who joins with an invitation the tour created.
# Usage: tools/keyboard-tour.sh [outdir]
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/keyboard-tour}")"
mkdir -p "$out/camera"
rm -f "$out"/*.png "$out"/camera/*
tools/setup.sh

# Without a camera the scanner reads the images in this folder; it stays empty until the scanner
# has been seen waiting.
tour_app_env=(NORVANTA_CAMERA_IMAGES="$out/camera")
source tools/tour-common.sh

# ---- The stand-in's REST API ----
origin=$(stand_in_setting NORVANTA_API_ORIGIN_NEWZEALAND)
ca=$(stand_in_setting NORVANTA_CA_FILE)
token=""
api() { # METHOD PATH [JSON]
  local args=(-sS --fail-with-body --cacert "$ca" -X "$1" -H 'Content-Type: application/json')
  [ -n "$token" ] && args+=(-H "Authorization: Bearer $token")
  [ $# -ge 3 ] && args+=(-d "$3")
  curl "${args[@]}" "$origin/api/v1/$2"
}
field() { python3 -c 'import json, sys; v = json.load(sys.stdin)
for k in sys.argv[1].split("."): v = v[int(k)] if k.isdigit() else v[k]
print(v)' "$1"; }

# ---- Onboarding and account creation ----
key Tab;                               shot 001-role-parent-card-focused
key Tab shift+Tab space; sleep 0.6;    shot 002-region
key Tab Tab space Tab Tab;             shot 003-newzealand-chosen-continue-focused
key Return; sleep 1.2;                 shot 004-sign-in-email-focused
key Tab Tab Tab; key space; sleep 0.8; shot 005-account-creation-name-focused
type "Pat Lee"; key Tab; type "pat@example.com"; key Tab; type "0412345678"; key Tab
type "secret12!"; key Tab; type "secret12!"; key Tab
shot 006-create-account-focused
key Return; sleep 2;                   shot 007-dashboard-empty
token=$(api POST auth/login '{"email":"pat@example.com","password":"secret12!"}' | field token)

# ---- Dashboard: the empty family and the add-child form ----
key Tab;                               shot 008-empty-account-button-focused
key Tab Tab Tab;                       shot 009-empty-add-first-child-focused
key space; sleep 0.8;                  shot 010-add-child-name-focused
# Closing the form reloads the list, whose loading view stands in for the empty family's button
# for a moment: the focus comes back to that button once it shows again.
key Escape; sleep 0.8;                 shot 011-add-child-closed-add-first-child-focused
key space; sleep 0.8
type "Mia"; key Tab; type "2015"; key Tab
shot 012-add-child-create-focused
key Return; sleep 2;                   shot 013-dashboard-one-child-account-button-focused

child=$(api GET children | field children.0.id)
for site in tiktok.com roblox.com youtube.com instagram.com; do api POST "children/$child/policy/block" "{\"domain\":\"$site\"}" >/dev/null; done
api POST enrollment/manual '{"device_name":"Old TV","device_type":"smarttv"}' >/dev/null
enrolment=$(api POST enrollment/init '{"device_id":"tour-tablet","device_name":"Mia tablet","device_type":"tablet"}')
tablet=$(field device_id <<<"$enrolment")
code=$(field enrollment_code <<<"$enrolment")

# ---- Dashboard with a child: refresh, the add-device sheet, the scanner ----
key Tab;                               shot 014-bar-refresh-focused
key space; sleep 1;                    shot 015-refreshed-refresh-still-focused
key Tab Tab Tab Tab Tab;               shot 016-add-device-tile-focused
key space; sleep 1;                    shot 017-add-device-phone-option-focused
key space; sleep 1.5;                  shot 018-scanner-camera-waiting
ZXingWriter -size 300x300 QRCode \
  "{\"enrollment_code\":\"$code\",\"device_id\":\"$tablet\",\"device_name\":\"Mia tablet\",\"device_type\":\"tablet\"}" \
  "$out/camera/code.png" >/dev/null
sleep 2;                               shot 019-scanner-code-read-name-focused
key Tab;                               shot 020-scanner-complete-focused
key Return; sleep 2;                   shot 021-scanner-success-done-focused
key Return; sleep 2.5;                 shot 022-dashboard-tablet-added-tile-focused
rm -f "$out/camera/code.png"
api POST device/checkin "{\"device_id\":\"$tablet\",\"device_type\":\"tablet\"}" >/dev/null

# ---- The manual enrolment and its instructions ----
key space; sleep 1; key Tab space; sleep 1.2
shot 023-manual-enrolment-playstation-focused
key Tab Tab Tab space;                 shot 024-manual-smart-tv-chosen
key Tab Tab; type "Living Room TV"; key Tab Tab
shot 025-manual-add-device-focused
key Return; sleep 2;                   shot 026-manual-instructions-copy-focused
key space; sleep 0.6; key Tab Tab;     shot 027-manual-instructions-done-focused
key space; sleep 2.5;                  shot 028-dashboard-two-devices-tile-focused

# ---- Child detail: the tabs and their time windows ----
# The tablet looks a site up every ten seconds; wait for a blocked one to show in the lists.
for _ in $(seq 1 40); do
  api GET "devices/$tablet/logs?limit=100" |
    python3 -c 'import json, sys; sys.exit(not any(l["was_blocked"] for l in json.load(sys.stdin)["logs"]))' && break
  sleep 2
done
key shift+Tab space; sleep 2;          shot 029-child-detail-real-time
key Tab Tab Tab Tab;                   shot 030-sites-blocked-tab-focused
key space; sleep 1.5;                  shot 031-sites-blocked-shown
key Tab Tab Tab;                       shot 032-blocked-window-last-5-min-focused
key Tab Tab space; sleep 1.5;          shot 033-blocked-window-today-chosen
key Tab;                               shot 034-blocked-site-row-focused
key Return; sleep 1.5;                 shot 035-blocked-site-allowed-row-focused
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
shot 036-sites-allowed-tab-focused
key space; sleep 1.5; key Tab Tab Tab Tab space; sleep 1.5; key Tab
shot 037-visited-site-row-focused
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
shot 038-done-focused
key shift+Tab; type "example.com"; key Tab
shot 039-allowed-site-add-focused
key space; sleep 1.5;                  shot 040-allowed-site-added-field-focused
key shift+Tab;                         shot 041-allowed-list-row-focused
# Return removes the entry at once; its neighbour (else the add field) takes the focus.
key Return; sleep 1.5;                 shot 041a-allowed-row-removed-neighbour-focused

# ---- Child detail: devices, the link sheet, the block switch, an activity row ----
key Escape; sleep 1.5; key space; sleep 2
key Tab Tab Tab Tab Tab Tab;           shot 042-link-device-focused
key space; sleep 1.5; key Tab Tab Tab Tab
shot 043-link-sheet-old-tv-focused
key Delete; sleep 0.8;                 shot 044-delete-device-question-cancel-focused
key Escape; sleep 0.8;                 shot 045-delete-cancelled-old-tv-focused
key space; sleep 2.5;                  shot 046-old-tv-linked-link-device-focused
key Tab;                               shot 047-device-row-focused
key space; sleep 0.8;                  shot 048-device-row-open
key Tab;                               shot 049-unlink-strip-focused
key space; sleep 0.8;                  shot 050-unlink-question-cancel-focused
key Escape; sleep 0.8;                 shot 051-unlink-cancelled-device-row-focused
key Tab Tab Tab Tab Tab Tab;           shot 052-block-switch-focused
key space; sleep 1.5;                  shot 053-internet-blocked
key space; sleep 1.5; key Tab;         shot 054-recent-activity-row-focused
key Return; sleep 1.5;                 shot 055-recent-site-allowed

# ---- Child detail: rename (saving closes the screen) ----
key Escape; sleep 1.5;                 shot 056-child-detail-closed-child-focused
key space; sleep 2; key Tab Tab;       shot 057-edit-name-focused
key space; sleep 1;                    shot 058-rename-name-focused
key ctrl+a; type "Mia Rose"; key Tab Tab
shot 059-rename-save-focused
key Return; sleep 2.5;                 shot 060-renamed-child-focused
sleep 2

# ---- Family: members, an invitation, a joined parent ----
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
key space; sleep 0.8;                  shot 061-account-menu-settings-focused
key Escape; sleep 0.8;                 shot 062-menu-closed-account-button-focused
key space; sleep 0.8; key Tab space; sleep 2
shot 063-family-members
key Tab Tab;                           shot 064-invite-focused
key space; sleep 1.5;                  shot 065-invitation-copy-code-focused
key Escape; sleep 1;                   shot 066-invitation-closed-invite-focused
key space; sleep 1.5; key shift+Tab;   shot 067-second-invitation-done-focused
key space; sleep 1.5;                  shot 068-family-pending-invitations
invitation=$(api GET family | field pending_invitations.0.invite_code)
api POST family/join "{\"invite_code\":\"$invitation\",\"email\":\"sam@example.com\",\"password\":\"secret12!\",\"display_name\":\"Sam Lee\"}" >/dev/null
key shift+Tab space; sleep 1.5;        shot 069-family-closed-account-button-focused
key space; sleep 0.8; key Tab space; sleep 2; key Tab Tab Tab
shot 070-joined-parent-row-focused
key space; sleep 1.2;                  shot 071-member-sheet-first-switch-focused
key Tab Tab Tab;                       shot 072-remove-from-family-focused
key space; sleep 1.2;                  shot 073-remove-question-cancel-focused
key Escape; sleep 1;                   shot 074-remove-cancelled-parent-row-focused
key Tab;                               shot 075-cancel-invitation-focused
# The family reloads without it; with no invitation left, the invite button takes the focus.
key space; sleep 2;                    shot 075a-invitation-cancelled-invite-focused
key Escape; sleep 1.5;                 shot 076-family-closed-account-button-focused

# ---- Home network ----
key Tab Tab Tab Tab;                   shot 077-home-network-card-focused
key space; sleep 2; key Tab Tab;       shot 078-home-network-set-up-focused
key space; sleep 1;                    shot 079-set-up-question-not-now-focused
key Tab space; sleep 2.5;              shot 080-home-network-set-up
key Tab Tab;                           shot 081-setup-instructions-link-focused
key space; sleep 1;                    shot 082-setup-instructions-back-focused
key Escape; sleep 1;                   shot 083-instructions-closed-link-focused
key Escape; sleep 1.5;                 shot 084-home-network-closed-card-focused

# ---- Settings: appearance and the account-deletion question ----
key shift+Tab shift+Tab shift+Tab shift+Tab
key space; sleep 0.8; key space; sleep 1.5
key Tab Tab Tab Tab Tab;               shot 085-settings-dark-focused
key space; sleep 1;                    shot 086-settings-dark
key shift+Tab shift+Tab space; sleep 1
key Tab Tab Tab;                       shot 087-delete-account-focused
key space; sleep 1;                    shot 088-delete-question-cancel-focused
key Escape; sleep 1;                   shot 089-delete-cancelled-row-focused
key space; sleep 1; key Tab space; sleep 1.5
shot 090-password-sheet-field-focused
key Escape; sleep 1.5;                 shot 091-password-sheet-closed-row-focused
key Escape; sleep 1.5;                 shot 092-settings-closed-account-button-focused

# ---- Sign-out ----
key space; sleep 0.8; key Tab Tab Tab Tab
key space; sleep 1;                    shot 093-logout-question-cancel-focused
key Escape; sleep 1;                   shot 094-logout-cancelled-account-button-focused
key space; sleep 0.8; key Tab Tab Tab Tab space; sleep 1; key shift+Tab
shot 095-logout-focused
key space; sleep 1.5;                  shot 096-signed-out-email-focused

# ---- Sign-in: Return does nothing, a refused password, joining a family ----
type "pat@example.com"; key Tab; type "wrong"; key Return; sleep 0.5
shot 097-return-in-password-does-nothing
key Tab Tab Return; sleep 1.5;         shot 098-alert
key Escape; sleep 0.6;                 shot 099-alert-closed-sign-in-focused
key Tab Tab space; sleep 0.8;          shot 100-join-family-code-focused
key Escape; sleep 0.6;                 shot 101-join-family-closed
echo "requests the stand-in saw:"; grep -E '^\[StandIn\]' "$out/app.log" || true
