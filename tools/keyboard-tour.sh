#!/usr/bin/env bash
# Runs the application on a virtual display, against the local stand-in, in a fresh home, and
# drives every parent screen from the keyboard alone: the role choice, the region, account
# creation, the dashboard (empty, then with a child: refresh, the add-child form, the add-device
# sheet with its scanner and its manual enrolment and instructions), the child's detail (its tabs
# and time windows, a site row's strip and its Allow, Block or Remove button, a device row and its
# unlink question, the link-device sheet with its delete question, the block switch, an activity
# row, rename), the family (members, an invitation, a
# joined parent's sheet and removal question), the home network, the settings (appearance, the
# account-deletion question and password sheet), sign-out, a failed sign-in with its alert and the
# join-family sheet. After each step it saves a screenshot to <outdir> (default
# build/keyboard-tour), named for the step and for where the focus should be, so that a person
# can check the focus ring, the Tab order and what each key did. Each step waits until the focus
# is on the control it expects, by that control's accessible name, and the tour stops with the
# step and what has the focus instead when it is not (tools/tour-common.sh).
#
# The stand-in gets what a real family would have made meanwhile through its REST API (curl):
# a child's tablet waiting to be enrolled (whose QR code the scanner reads from an image folder),
# its check-in (so that DNS activity flows), blocked sites, a device of no child, and a second
# parent who joins with an invitation the tour created.
# Usage: tools/keyboard-tour.sh [outdir [builddir]] (builddir: default build/default, built)
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/keyboard-tour}")"
build="$(realpath -m "${2:-build/default}")"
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
source tools/tour-api.sh
# Waits until the stand-in has answered more requests matching $1 than the $2 it had answered.
requests() { log_count "^\[StandIn\] $1"; }
wait_requests() { wait_log "^\[StandIn\] $1" 60 $(($2 + 1)) || tour_step_failed; }

# ---- Onboarding and account creation ----
key Tab;                                             shot 001-role-parent-card-focused "I'm a Parent*"
tab_to "I'm a Child*" 002; backtab_to "I'm a Parent*" 002; key space
expect_shown "New Zealand" 002;                      shot 002-region
tab_to "New Zealand" 003; key space; expect_checked "New Zealand" 003; tab_to Continue 003
                                                     shot 003-newzealand-chosen-continue-focused Continue
key Return;                                          shot 004-sign-in-email-focused Email
tab_to "Don't have an account? Sign Up" 005; key space
                                                     shot 005-account-creation-name-focused "Full Name"
type_text "Pat Lee"; tab_to "Email Address" 006; type_text "pat@example.com"; tab_to "Phone Number" 006
# A password field is known by its description (see tools/tour-focus.py).
type_text "0412345678"; tab_to "At least 6 characters" 006; type_text "secret12!"; tab_to "Re-enter your password" 006
type_text "secret12!"; tab_to "Create Account" 006;       shot 006-create-account-focused "Create Account"
key Return; expect_shown "Add Your First Child" 007; shot 007-dashboard-empty
sign_in

# ---- Dashboard: the empty family and the add-child form ----
tab_to "Account menu" 008;                           shot 008-empty-account-button-focused
tab_to "Add Your First Child" 009;                   shot 009-empty-add-first-child-focused
key space;                                           shot 010-add-child-name-focused Name
# Closing the form reloads the list, whose loading view stands in for the empty family's button
# for a moment: the focus comes back to that button once it shows again.
stays_focus Escape "Add Your First Child" 011;  shot 011-add-child-closed-add-first-child-focused
key space; expect_focus Name 012
type_text "Mia"; tab_to "Birth Year (optional)" 012; type_text "2015"; tab_to "Create Child Profile" 012
                                                     shot 012-add-child-create-focused
key Return; expect_shown "Mia, 0 devices" 013; holds_focus "Account menu" 013
                                                     shot 013-dashboard-one-child-account-button-focused

api GET children; child=$(field children.0.id <<<"$answer")
for site in tiktok.com roblox.com youtube.com instagram.com; do api POST "children/$child/policy/block" "{\"domain\":\"$site\"}"; done
api POST enrollment/manual '{"device_name":"Old TV","device_type":"smarttv"}'
api POST enrollment/init '{"device_id":"tour-tablet","device_name":"Mia tablet","device_type":"tablet"}'; enrolment=$answer
tablet=$(field device_id <<<"$enrolment")
code=$(field enrollment_code <<<"$enrolment")

# ---- Dashboard with a child: refresh, the add-device sheet, the scanner ----
tab_to Refresh 014;                                  shot 014-bar-refresh-focused
# The dashboard reloads its list every 30 seconds by itself too.
key_makes_requests space '^\[StandIn\] GET /api/v1/children ' 30 015; holds_focus Refresh 015
                                                     shot 015-refreshed-refresh-still-focused
tab_to "Add Device for Mia" 016;                     shot 016-add-device-tile-focused
key space;                                           shot 017-add-device-phone-option-focused "Phone or Tablet, *"
# While the camera waits the focus is on Cancel; the device name field takes it once a code is read.
key space;                                           shot 018-scanner-camera-waiting Cancel
ZXingWriter -size 300x300 QRCode \
  "{\"enrollment_code\":\"$code\",\"device_id\":\"$tablet\",\"device_name\":\"Mia tablet\",\"device_type\":\"tablet\"}" \
  "$out/camera/code.png" >/dev/null
expect_shown "Complete Enrollment" 019;                  shot 019-scanner-code-read-name-focused "Device Name (optional)"
tab_to "Complete Enrollment" 020;                    shot 020-scanner-complete-focused
key Return;                                          shot 021-scanner-success-done-focused Done
key Return; expect_shown "Mia, 1 device" 022; holds_focus "Add Device for Mia" 022
                                                     shot 022-dashboard-tablet-added-tile-focused
rm -f "$out/camera/code.png"
# The tablet checks in from now on, as a device does every minute, so that it stays online and its
# lookups go on for as long as the tour needs its activity, however slow the machine.
keep_checking_in "$tablet" tablet 30

# ---- The manual enrolment and its instructions ----
key space; expect_focus "Phone or Tablet, *" 023; tab_to "Game Console or Smart TV, *" 023; key space
                                                     shot 023-manual-enrolment-playstation-focused PlayStation
tab_to "Smart TV" 024; key space; expect_checked "Smart TV" 024
                                                     shot 024-manual-smart-tv-chosen
tab_to "Device Name" 025; type_text "Living Room TV"; tab_to "Add Device" 025
                                                     shot 025-manual-add-device-focused
key Return;                                          shot 026-manual-instructions-copy-focused "Copy IP Address"
key_copies space "Copy IP Address" 027; tab_to Done 027; shot 027-manual-instructions-done-focused
key space; expect_shown "Mia, 2 devices" 028; holds_focus "Add Device for Mia" 028
                                                     shot 028-dashboard-two-devices-tile-focused

# ---- Child detail: the tabs and their time windows ----
# The tablet looks a site up every ten seconds. The tabs below need a blocked site (Sites Blocked,
# Recent Activity) and a site it was let through to (Sites Allowed): wait for both in its log. A
# fast machine reaches this step after one or two lookups, which may all be blocked ones.
both_logged() {
  api GET "devices/$tablet/logs?limit=100"
  python3 -c 'import json, sys; blocked = {l["was_blocked"] for l in json.load(sys.stdin)["logs"]}; sys.exit(blocked != {True, False})' <<<"$answer"
}
# The tablet looks sites up for a while after each check-in (it keeps checking in, above).
deadline=$((SECONDS + 300))
until both_logged; do
  [ "$SECONDS" -lt "$deadline" ] || tour_fail "step 029: after 300 s the tablet's activity lacks a blocked site or a site let through"
  sleep 2
done
backtab_to "Mia, 2 devices" 029; key space; expect_shown "Recent Activity" 029
                                                     shot 029-child-detail-real-time
tab_to "Sites Blocked" 030;                          shot 030-sites-blocked-tab-focused
key space; expect_checked "Sites Blocked" 031;      shot 031-sites-blocked-shown "Sites Blocked"
tab_to "Last 5 min" 032;                             shot 032-blocked-window-last-5-min-focused
tab_to Today 033; key space; expect_checked Today 033
                                                     shot 033-blocked-window-today-chosen Today
# Which blocked site the tablet looked up first varies: the tour allows that one. A site's row is
# known by what it offers ("Show Allow"): a pattern for its name would fit the add field's example
# too. Its key opens the row's strip with the strip's button focused; only that button allows.
tab_to_described "Show Allow" 034;                   shot 034-blocked-site-row-focused
allowed=$(focused_name); allowed=${allowed%%,*}
key Return;                                          shot 035-blocked-site-strip-allow-focused "Allow $allowed"
key Return;                                          shot 035a-blocked-site-allowed-row-focused "$allowed, *, Now Allowed"
backtab_to "Sites Allowed" 036;                      shot 036-sites-allowed-tab-focused
key space; expect_checked "Sites Allowed" 037; tab_to Today 037; key space; expect_checked Today 037
tab_to_described "Show Block" 037;                   shot 037-visited-site-row-focused
backtab_to Done 038;                                 shot 038-done-focused
backtab_to "Add allowed site (e.g.*" 039; type_text "example.com"; tab_to "Add allowed site" 039
                                                     shot 039-allowed-site-add-focused
key space; expect_shown example.com 040;             shot 040-allowed-site-added-field-focused "Add allowed site (e.g.*"
backtab_to example.com 041;                          shot 041-allowed-list-row-focused
# Return opens the entry's strip; Return on its button removes the entry, and its neighbour (else
# the add field) takes the focus.
key Return;                                          shot 041a-allowed-row-strip-remove-focused "Remove example.com"
key Return;                                          shot 041b-allowed-row-removed-neighbour-focused "$allowed"

# ---- Child detail: devices, the link sheet, the block switch, an activity row ----
stays_focus Escape "Mia, 2 devices" 042; key space; expect_shown "Recent Activity" 042
tab_to "Link Device" 042;                            shot 042-link-device-focused
key space; tab_to "Old TV, *" 043;                   shot 043-link-sheet-old-tv-focused
key Delete;                                          shot 044-delete-device-question-cancel-focused Cancel
key Escape;                                          shot 045-delete-cancelled-old-tv-focused "Old TV, *"
key space; expect_shown "Old TV, Last seen*" 046; holds_focus "Link Device" 046
                                                     shot 046-old-tv-linked-link-device-focused
tab_to "Old TV, Last seen*" 047;                     shot 047-device-row-focused
# Space opens the row with its strip's button focused; Escape closes the strip alone.
key space;                                           shot 048-device-row-open-unlink-focused "Unlink Old TV"
key Escape;                                          shot 049-device-row-closed-row-focused "Old TV, Last seen*"
key space; expect_focus "Unlink Old TV" 050
key space;                                           shot 050-unlink-question-cancel-focused Cancel
key Escape;                                          shot 051-unlink-cancelled-device-row-focused "Old TV, Last seen*"
tab_to "Block the Internet" 052;                     shot 052-block-switch-focused
key space; expect_checked "Block the Internet" 053;  shot 053-internet-blocked "Block the Internet"
# A site the family has not allowed yet (which ones the tablet looked up varies; its row offers
# "Show Allow"): Return opens its strip, and Return on the strip's button allows it. The recent activity reloads by itself, and a reload may make its
# rows anew, taking the focus from the row (then the tour tabs to one again); so the result is
# checked by the row's name.
key space; expect_unchecked "Block the Internet" 054; expect_focus "Block the Internet" 054
site=""
for _ in 1 2 3; do
  tab_to_described "Show Allow" 054
  site=$(focused_name); site=${site%%,*}
  [ -n "$site" ] && break
done
                                                     shot 054-recent-activity-row-focused
key Return;                                          shot 054a-recent-activity-strip-allow-focused "Allow $site"
key Return; expect_shown "$site, *, Allowed" 055;    shot 055-recent-site-allowed

# ---- Child detail: rename (saving closes the screen) ----
# The card has the focus again, so the dashboard's list holds still: the linked TV shows in its
# count once the list is reloaded on purpose (the rename below) or the focus moves on.
key Escape;                                          shot 056-child-detail-closed-child-focused "Mia, * devices"
key space; expect_shown "Recent Activity" 057; tab_to "Edit Name" 057
                                                     shot 057-edit-name-focused
key space;                                           shot 058-rename-name-focused Name
retype "Mia Rose"; tab_to Save 059;                shot 059-rename-save-focused
stays_focus Return "Mia Rose, 3 devices" 060;   shot 060-renamed-child-focused

# ---- Family: members, an invitation, a joined parent ----
backtab_to "Account menu" 061; key space;            shot 061-account-menu-settings-focused Settings
key Escape;                                          shot 062-menu-closed-account-button-focused "Account menu"
key space; expect_focus Settings 063; tab_to "Family Members" 063; key space
expect_shown "Pat Lee, Primary*" 063;                shot 063-family-members Done
tab_to "Invite Family Member" 064;                   shot 064-invite-focused
key space;                                           shot 065-invitation-copy-code-focused "Copy Code"
key Escape;                                          shot 066-invitation-closed-invite-focused "Invite Family Member"
key space; expect_focus "Copy Code" 067; backtab_to Done 067
                                                     shot 067-second-invitation-done-focused
key space; expect_shown "Cancel invitation *" 068; holds_focus "Invite Family Member" 068
                                                     shot 068-family-pending-invitations
api GET family; invitation=$(field pending_invitations.0.invite_code <<<"$answer")
api POST family/join "{\"invite_code\":\"$invitation\",\"email\":\"sam@example.com\",\"password\":\"secret12!\",\"display_name\":\"Sam Lee\"}"
backtab_to Done 069; key space;                      shot 069-family-closed-account-button-focused "Account menu"
key space; expect_focus Settings 070; tab_to "Family Members" 070; key space
expect_shown "Sam Lee, *" 070; tab_to "Sam Lee, *" 070
                                                     shot 070-joined-parent-row-focused
key space;                                           shot 071-member-sheet-first-switch-focused "Can Manage Devices"
tab_to "Remove from Family" 072;                     shot 072-remove-from-family-focused
key space;                                           shot 073-remove-question-cancel-focused Cancel
key Escape;                                          shot 074-remove-cancelled-parent-row-focused "Sam Lee, *"
tab_to "Cancel invitation *" 075;                    shot 075-cancel-invitation-focused
# The family reloads without it; with no invitation left, the invite button takes the focus.
key space; expect_gone "Cancel invitation *" 075a; holds_focus "Invite Family Member" 075a
                                                     shot 075a-invitation-cancelled-invite-focused
key Escape;                                          shot 076-family-closed-account-button-focused "Account menu"

# ---- Home network ----
tab_to "Home Network" 077;                           shot 077-home-network-card-focused
key space; tab_to "Set Up Home Network" 078;         shot 078-home-network-set-up-focused
key space;                                           shot 079-set-up-question-not-now-focused "Not Now"
tab_to "I'm at Home - Set Up" 080; key space; expect_shown Connected 080
                                                     shot 080-home-network-set-up
tab_to "View Setup Instructions" 081;                shot 081-setup-instructions-link-focused
key space;                                           shot 082-setup-instructions-back-focused Back
key Escape;                                          shot 083-instructions-closed-link-focused "View Setup Instructions"
key Escape;                                          shot 084-home-network-closed-card-focused "Home Network"

# ---- Settings: appearance and the account-deletion question ----
backtab_to "Account menu" 085; key space; expect_focus Settings 085; key space
tab_to Dark 085;                                     shot 085-settings-dark-focused
key space; expect_checked Dark 086;                  shot 086-settings-dark Dark
backtab_to System 087; key space; expect_checked System 087; tab_to "Delete Account" 087
                                                     shot 087-delete-account-focused
key space;                                           shot 088-delete-question-cancel-focused Cancel
key Escape;                                          shot 089-delete-cancelled-row-focused "Delete Account"
key space; expect_focus Cancel 090; tab_to Continue 090; key space
                                                     shot 090-password-sheet-field-focused "Password"
key Escape;                                          shot 091-password-sheet-closed-row-focused "Delete Account"
key Escape;                                          shot 092-settings-closed-account-button-focused "Account menu"

# ---- Sign-out ----
key space; expect_focus Settings 093; tab_to Logout 093; key space
                                                     shot 093-logout-question-cancel-focused Cancel
key Escape;                                          shot 094-logout-cancelled-account-button-focused "Account menu"
key space; expect_focus Settings 095; tab_to Logout 095; key space; expect_focus Cancel 095
tab_to Logout 095;                                   shot 095-logout-focused
key space;                                           shot 096-signed-out-email-focused Email

# ---- Sign-in: Return does nothing, a refused password, joining a family ----
type_text "pat@example.com"; tab_to "Enter your password" 097; type_text "wrong"
before=$(requests 'POST /api/v1/auth/login') mark=$(log_lines) login_begun='\[NetworkService\] Login URL: '
stays_focus Return "Enter your password" 097;  shot 097-return-in-password-does-nothing
# The application logs a sign-in's "Login URL" as it handles the key that asks for it, before it
# handles the next key: once Tab has moved the focus on, a sign-in that Return began has said so,
# however long its request then takes to reach the stand-in.
tab_to "*" 097 "Enter your password"
[ "$(log_count_after "$mark" "$login_begun")" = 0 ] || tour_fail "step 097: Return in the password field began a sign-in"
tab_to "Sign In" 098; key Return; wait_requests 'POST /api/v1/auth/login' "$before"
                                                     shot 098-alert OK
# The sign-in of the Sign In button says so, as the check of Return above expects: its line is
# waited for (its request answered says nothing of when the line reached the log), then counted.
wait_log_after "$mark" "$login_begun" || tour_fail "step 098: the sign-in did not log its «Login URL»"
[ "$(log_count_after "$mark" "$login_begun")" = 1 ] || tour_fail "step 098: the sign-in did not log its «Login URL» once"
key Escape;                                          shot 099-alert-closed-sign-in-focused "Sign In"
tab_to "Join Existing Family" 100; key space;        shot 100-join-family-code-focused "Invite Code"
key Escape;                                          shot 101-join-family-closed "Join Existing Family"
echo "requests the stand-in saw:"; grep -aE '^\[StandIn\]' "$out/app.log" || true
