#!/usr/bin/env bash
# Runs the application on a virtual display, against the local stand-in, in a fresh home, and
# drives a child's device from the keyboard alone: the role choice, the enrolment screen with its
# error alert, cancel and QR code, then (a parent enrols the device through the stand-in's REST
# API, with the code read from the QR code on screen) the home screen while the person declines
# the VPN permission prompt, with its protection-required card, the settings sheet and the set-up
# instructions sheet, the prompt allowed from that sheet, a tunnel that drops and the disconnected
# card's reconnect, the settings sheet with the reset question, and the reset back to enrolment.
# After each step it saves a screenshot to <outdir> (default build/keyboard-tour-child), named for
# the step, so a person can check focus and result; it stops with an error when the application
# does not do what a step expects.
# Usage: tools/keyboard-tour-child.sh [outdir]
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/keyboard-tour-child}")"
mkdir -p "$out"
tools/setup.sh

device="Sam's tablet"
# The new enrolment saves the VPN configuration twice (as the enrolment screen hands over and as
# the home screen comes up), and the home's Enable button once more: the person declines those
# three prompts and allows the next. The tunnel drops when the tour creates $drop.
drop="$out/drop-tunnel"
rm -f "$drop"
tour_app_env=(NORVANTA_DEVICE_NAME="$device" NORVANTA_VPN_DECLINE=3 NORVANTA_VPN_DROP_FILE="$drop")
source tools/tour-common.sh

fail() { echo "tour: $*" >&2; exit 1; }
# The stand-in's REST API, as a parent's device calls it.
origin=$(stand_in_setting NORVANTA_API_ORIGIN_NEWZEALAND)
ca=$(stand_in_setting NORVANTA_CA_FILE)
[ -n "$origin" ] && [ -n "$ca" ] || fail "the stand-in's settings are not in the log"
api() { curl -sS --fail-with-body --cacert "$ca" -H 'Content-Type: application/json' "$@"; }
field() { python3 -c 'import json, sys; print(json.load(sys.stdin)[sys.argv[1]])' "$1"; }
json() { python3 -c 'import json, sys; print(json.dumps(dict(zip(sys.argv[1::2], sys.argv[2::2]))))' "$@"; }
# The enrolment code in the QR code of a screenshot, read as a parent's camera would.
qr_code() {
  ZXingReader "$out/$1.png" | sed -n 's/^Text: *"\(.*\)"$/\1/p' | field enrollment_code
}
complete() { # code [child]
  local body
  if [ -n "${2:-}" ]; then body=$(json enrollment_code "$1" device_name "$device" child_id "$2")
  else body=$(json enrollment_code "$1" device_name "$device"); fi
  api -H "Authorization: Bearer $token" -d "$body" "$origin/api/v1/enrollment/complete" >/dev/null
}
checkins() { log_count 'device/checkin -> 200'; }

# A parent with a child, ready to enrol the device.
token=$(api -d "$(json email pat@example.com password secret12! phone 0412345678 name 'Pat Lee' region newzealand)" \
  "$origin/api/v1/auth/register" | field token)
child=$(api -H "Authorization: Bearer $token" -d "$(json name Sam)" "$origin/api/v1/children" | field id)
# Every enrolment this address may keep waiting is taken, so the device's first start fails;
# completing one of them makes room for one more start.
waiting=()
for n in $(seq 1 50); do
  waiting+=("$(api -d "$(json device_id "waiting-$n" device_name "Waiting $n" device_type ios)" \
    "$origin/api/v1/enrollment/init" | field enrollment_code)")
done
make_room() { complete "${waiting[-1]}"; unset 'waiting[-1]'; }

key Tab Tab;                          shot 01-role-child-card-focused
key space; sleep 1.2;                 shot 02-enrolment-start-focused
key space; wait_log 'enrollment/init -> 429'; sleep 0.6
shot 03-error-alert-ok-focused
key Tab;                              shot 04-alert-tab-stays-on-ok
key Escape; sleep 0.6;                shot 05-alert-closed-start-focused
make_room
key Return; wait_log 'enrollment/init -> 200' 10 51; sleep 1
shot 06-qr-code-cancel-focused
first=$(qr_code 06-qr-code-cancel-focused) || fail "no QR code on the enrolment screen"
key Tab;                              shot 07-tab-stays-on-cancel
key space; sleep 0.6;                 shot 08-cancelled-start-focused
make_room
key Return; wait_log 'enrollment/init -> 200' 10 52; sleep 1
shot 09-new-qr-code
code=$(qr_code 09-new-qr-code) || fail "no QR code after starting again"
[ "$code" != "$first" ] || fail "starting again showed the cancelled code $first"
complete "$code" "$child"
refused='^\[VPNDNSManager\] Failed to save VPN configuration: permission denied'
declined() { log_count "$refused"; }
wait_log "$refused" 20 2; sleep 1.5
shot 10-home-protection-required
[ "$(declined)" -eq 2 ] || fail "the enrolment saved the VPN configuration $(declined) times, not twice"
key Tab;                              shot 11-home-gear-focused
key Tab;                              shot 12-required-enable-focused
key Tab;                              shot 13-required-instructions-focused
key Tab;                              shot 14-home-refresh-focused
key Tab;                              shot 15-home-tab-wraps-to-gear
key shift+Tab shift+Tab shift+Tab;    shot 16-backtab-to-enable
key space; wait_log "$refused" 10 3; sleep 1
shot 17-enable-declined-card-stays
key shift+Tab space; sleep 1.2;       shot 18-settings-with-protection-off
key Tab;                              shot 19-settings-done-focused
key Tab;                              shot 20-settings-enable-focused
key Escape; sleep 0.8;                shot 21-settings-closed-gear-focused
key Tab Tab Return; sleep 0.8;        shot 22-instructions-enable-focused
key Tab;                              shot 23-instructions-copy-focused
key Return;                           shot 24-instructions-copied
key Tab;                              shot 25-instructions-done-focused
key Tab;                              shot 26-instructions-tab-wraps-to-enable
key shift+Tab;                        shot 27-instructions-backtab-to-done
key space; sleep 0.8;                 shot 28-done-closed-instructions-link-focused
key Return; sleep 0.8;                shot 29-instructions-again-enable-focused
key Escape; sleep 0.8;                shot 30-escape-closed-instructions-link-focused
key Return; sleep 0.8
active() { log_count 'Status changed: DNS Protection Active'; }
before=$(active)
key space; wait_log 'Status changed: DNS Protection Active' 10 $((before + 1))
shot 31-instructions-enabling
[ "$(declined)" -eq 3 ] || fail "the instructions' Enable button was declined, or the home's was not"
sleep 2.5;                            shot 32-sheet-closed-protection-active
# The tunnel drops just after one of the status checks, which come every 15 seconds and start a
# dropped tunnel again (each decides 0.3 s after it reloads): the disconnected card stays until the
# next one.
checks=$(log_count 'Loaded existing VPN config')
wait_log 'Loaded existing VPN config' 20 $((checks + 1)); sleep 0.5
starts=$(log_count 'VPN tunnel start initiated')
touch "$drop"; wait_log 'Status changed: Disconnected' 5; sleep 0.6
shot 33-home-disconnected
key Tab;                              shot 34-reconnect-focused
[ "$(log_count 'VPN tunnel start initiated')" -eq "$starts" ] || fail "the tunnel was started before Reconnect"
before=$(active)
key space; wait_log 'Status changed: DNS Protection Active' 10 $((before + 1)); sleep 0.6
shot 35-reconnected-gear-focused
key Tab;                              shot 36-home-refresh-focused
before=$(checkins)
key space; sleep 1;                   shot 37-home-refreshed
[ "$(checkins)" -gt "$before" ] || fail "Refresh did not check in"
key Tab;                              shot 38-home-tab-wraps-to-gear
key space; sleep 0.8;                 shot 39-settings-open
key Tab;                              shot 40-settings-done-focused
key Tab;                              shot 41-settings-copy-endpoint-focused
key Tab;                              shot 42-settings-force-sync-focused
key Tab;                              shot 43-settings-reset-focused
key Tab;                              shot 44-settings-tab-wraps-to-done
key shift+Tab shift+Tab;              shot 45-settings-backtab-to-force-sync
before=$(checkins)
key Return; sleep 1;                  shot 46-settings-force-synced
[ "$(checkins)" -gt "$before" ] || fail "Force Sync did not check in"
key Tab Return; sleep 0.5;            shot 47-reset-question-cancel-focused
key Tab;                              shot 48-reset-question-reset-focused
key Escape; sleep 0.5;                shot 49-reset-question-closed-reset-focused
key Escape; sleep 0.8;                shot 50-settings-closed-gear-focused
key space Tab; sleep 0.6;             shot 51-settings-again-done-focused
key space; sleep 0.8;                 shot 52-done-closed-gear-focused
key Return shift+Tab; sleep 0.6;      shot 53-settings-backtab-to-reset
key Return Tab; sleep 0.5;            shot 54-reset-question-reset-focused
key space; sleep 1.5;                 shot 55-reset-enrolment-start-focused
echo "requests the stand-in saw:"; grep -E '^\[StandIn\]' "$out/app.log" | uniq -c || true
