#!/usr/bin/env bash
# Runs the application on a virtual display, against the local stand-in, in a fresh home, and
# drives a child's device from the keyboard alone: the role choice, the enrolment screen with its
# error alert, cancel and QR code, then (a parent enrols the device through the stand-in's REST
# API, with the code read from the QR code on screen) the home screen while the person declines
# the VPN permission prompt, with its protection-required card, the settings sheet and the set-up
# instructions sheet, the prompt allowed from that sheet, a tunnel that drops and the disconnected
# card's reconnect, the settings sheet with the reset question, and the reset back to enrolment.
# After each step it saves a screenshot to <outdir> (default build/keyboard-tour-child), named for
# the step, so a person can check focus and result. Each step waits until the focus is on the
# control it expects, by that control's accessible name, and the tour stops with the step and what
# has the focus instead when it is not (tools/tour-common.sh), or when the application does not do
# what a step expects.
# Usage: tools/keyboard-tour-child.sh [outdir [builddir]] (builddir: default build/default, built)
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/keyboard-tour-child}")"
build="$(realpath -m "${2:-build/default}")"
mkdir -p "$out"
rm -f "$out"/*.png
tools/setup.sh

tablet="Sam's tablet"
# The new enrolment applies the VPN configuration twice (as the enrolment screen hands over and as
# the home screen comes up); the second joins the first's save when that is still running, so it
# makes one save or two. The home's Enable button is then pressed until three prompts have been
# declined, and the instructions' Enable is allowed. The tunnel drops when the tour creates $drop.
drop="$out/drop-tunnel"
rm -f "$drop"
tour_app_env=(NORVANTA_DEVICE_NAME="$tablet" NORVANTA_VPN_DECLINE=3 NORVANTA_VPN_DROP_FILE="$drop")
source tools/tour-common.sh

fail() { tour_fail "$@"; }
# The log is read as text whatever bytes it holds (grep -a): the application and the stand-in write
# into it side by side, and one byte that is no text in the locale's encoding makes grep take the
# whole log for binary and print "binary file matches" instead of the line.
# last_log PATTERN: the last line of the log that matches PATTERN (an extended expression).
last_log() { grep -aE "$1" "$out/app.log" | tail -1; }
# wait_last_log PATTERN LINE: waits (up to 60 seconds) until the last line that matches PATTERN is
# LINE; a line a step asserts may be written a moment after what the step did.
wait_last_log() {
  local deadline=$((SECONDS + 60))
  until [ "$(last_log "$1")" = "$2" ]; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "tour: the last line matching '$1' is «$(last_log "$1")», not «$2»" >&2; return 1; }
    sleep 0.1
  done
}
# The stand-in's REST API, as a parent's device calls it (with the parent tour's calls: a session
# that runs out on a slow machine is renewed).
origin=$(stand_in_setting NORVANTA_API_ORIGIN_NEWZEALAND)
ca=$(stand_in_setting NORVANTA_CA_FILE)
[ -n "$origin" ] && [ -n "$ca" ] || fail "the stand-in's settings are not in the log"
source tools/tour-api.sh
json() { python3 -c 'import json, sys; print(json.dumps(dict(zip(sys.argv[1::2], sys.argv[2::2]))))' "$@"; }
# The enrolment code in the QR code of a step's screenshot, read as a parent's camera would; the
# screen is taken again until a code is read there (the code comes with the service's answer).
qr_code() {
  local text
  for _ in $(seq 1 60); do
    text=$(ZXingReader "$out/$1.png" | sed -n 's/^Text: *"\(.*\)"$/\1/p')
    [ -n "$text" ] && { field enrollment_code <<<"$text"; return; }
    sleep 1
    shot "$1" >/dev/null
  done
  return 1
}
complete() { # code [child]
  if [ -n "${2:-}" ]; then api POST enrollment/complete "$(json enrollment_code "$1" device_name "$tablet" child_id "$2")"
  else api POST enrollment/complete "$(json enrollment_code "$1" device_name "$tablet")"; fi
}

# A parent with a child, ready to enrol the device.
api POST auth/register "$(json email pat@example.com password secret12! phone 0412345678 name 'Pat Lee' region newzealand)"
token=$(field token <<<"$answer")
api POST children "$(json name Sam)"; child=$(field id <<<"$answer")
# Every enrolment this address may keep waiting is taken, so the device's first start fails;
# completing one of them makes room for one more start. Waiting enrolments run out after a while,
# which a slow machine can reach: they are taken until the stand-in refuses one more, just before
# the device starts. They are asked for a batch at a time, each batch over one connection.
waiting=()
take_waiting() {
  # An enrolment is started without a session, as the device starts it.
  local token="" batch=20 bodies n taken codes
  while :; do
    bodies=()
    for ((n = ${#waiting[@]}; n < ${#waiting[@]} + batch; n++)); do
      bodies+=("$(printf '{"device_id":"waiting-%d","device_name":"Waiting %d","device_type":"ios"}' "$n" "$n")")
    done
    api_each POST enrollment/init "${bodies[@]}"
    taken=()
    for n in "${!statuses[@]}"; do
      [ "${statuses[$n]}" = 200 ] || break
      taken+=("${answers[$n]}")
    done
    if [ "${#taken[@]}" -gt 0 ]; then
      codes=$(fields enrollment_code "${taken[@]}")
      mapfile -t -O "${#waiting[@]}" waiting <<<"$codes"
    fi
    [ "${#taken[@]}" = "$batch" ] || break
  done
  [ "${statuses[${#taken[@]}]}" = 429 ] ||
    fail "the stand-in answered a waiting enrolment with ${statuses[${#taken[@]}]}, not 429: ${answers[${#taken[@]}]}"
  # The stand-in logs its answer after it has sent it: the line is waited for.
  wait_last_log 'enrollment/init' "[StandIn] POST /api/v1/enrollment/init -> 429" ||
    fail "the stand-in did not refuse a waiting enrolment"
}
make_room() { complete "${waiting[-1]}"; unset 'waiting[-1]'; }
inits() { log_count "enrollment/init -> $1"; }

tab_to "I'm a Child*" 01;            shot 01-role-child-card-focused
key space;                            shot 02-enrolment-start-focused "Start Enrollment"
take_waiting; before=$(inits 429)
key space; wait_log 'enrollment/init -> 429' 60 $((before + 1))
                                      shot 03-error-alert-ok-focused OK
stays_focus Tab OK 04;               shot 04-alert-tab-stays-on-ok
key Escape;                           shot 05-alert-closed-start-focused "Start Enrollment"
make_room; before=$(inits 200)
key Return; wait_log 'enrollment/init -> 200' 60 $((before + 1))
                                      shot 06-qr-code-cancel-focused Cancel
first=$(qr_code 06-qr-code-cancel-focused) || fail "no QR code on the enrolment screen"
stays_focus Tab Cancel 07;           shot 07-tab-stays-on-cancel
key space;                            shot 08-cancelled-start-focused "Start Enrollment"
make_room; before=$(inits 200)
key Return; wait_log 'enrollment/init -> 200' 60 $((before + 1))
                                      shot 09-new-qr-code Cancel
code=$(qr_code 09-new-qr-code) || fail "no QR code after starting again"
[ "$code" != "$first" ] || fail "starting again showed the cancelled code $first"
complete "$code" "$child"
refused='^\[VPNDNSManager\] Failed to save VPN configuration: permission denied'
declined() { log_count "$refused"; }
# Each application of the configuration ends with one of these, whether it saved or joined a save.
failed='^\[BackgroundService\] VPN DNS configuration failed: Failed to save VPN configuration: permission denied'
wait_log "$failed" 60 2; expect_shown "Enable Internet Protection" 10
                                      shot 10-home-protection-required
applied=$(log_count '^\[BackgroundService\] Applying VPN DNS configuration')
[ "$applied" -eq 2 ] || fail "the enrolment applied the VPN configuration $applied times, not twice"
# The home screen's Tab order, one key at a time.
key Tab;                              shot 11-home-gear-focused Settings
key Tab;                              shot 12-required-enable-focused "Enable Internet Protection"
key Tab;                              shot 13-required-instructions-focused "Setup Instructions"
key Tab;                              shot 14-home-refresh-focused Refresh
key Tab;                              shot 15-home-tab-wraps-to-gear Settings
backtab_to "Enable Internet Protection" 16
                                      shot 16-backtab-to-enable
# Enable is pressed again while a prompt of the enrolment is left to decline, as a person would.
enable_declined() { local before; before=$(log_count "$failed"); key space; wait_log "$failed" 60 $((before + 1)); }
enable_declined
while [ "$(declined)" -lt 3 ]; do enable_declined; done
holds_focus "Enable Internet Protection" 17
                                      shot 17-enable-declined-card-stays
backtab_to Settings 18; key space; expect_shown "Copy DoH Endpoint" 18
                                      shot 18-settings-with-protection-off
                                      shot 19-settings-done-focused Done
key Tab;                              shot 20-settings-enable-focused "Enable Internet Protection"
key Escape;                           shot 21-settings-closed-gear-focused Settings
tab_to "Setup Instructions" 22; key Return
                                      shot 22-instructions-enable-focused "Enable Internet Protection"
key Tab;                              shot 23-instructions-copy-focused "Copy to Clipboard"
# The endpoint the service gave at the last check-in (one has come by now, or soon will).
wait_log 'checkin - success, doh_endpoint: ' 60 || fail "the device never checked in"
endpoint=$(last_log 'checkin - success, doh_endpoint: ' | sed 's/.*checkin - success, doh_endpoint: //')
key_copies Return "Copy to Clipboard" 24 "$endpoint"
                                      shot 24-instructions-copied
key Tab;                              shot 25-instructions-done-focused Done
key Tab;                              shot 26-instructions-tab-wraps-to-enable "Enable Internet Protection"
key shift+Tab;                        shot 27-instructions-backtab-to-done Done
key space;                            shot 28-done-closed-instructions-link-focused "Setup Instructions"
key Return;                           shot 29-instructions-again-enable-focused "Enable Internet Protection"
key Escape;                           shot 30-escape-closed-instructions-link-focused "Setup Instructions"
key Return; expect_focus "Enable Internet Protection" 31
active() { log_count 'Status changed: DNS Protection Active'; }
before=$(active)
key space; wait_log 'Status changed: DNS Protection Active' 60 $((before + 1))
                                      shot 31-instructions-enabling
[ "$(declined)" -eq 3 ] || fail "the instructions' Enable button was declined, or the home's was not"
expect_gone "Copy to Clipboard" 32;   shot 32-sheet-closed-protection-active Settings
# The tunnel drops, and Reconnect starts it again. A status check (every 15 seconds) that finds
# it down starts it too: it logs "Loaded existing VPN config" and decides 0.3 s later. So the
# tunnel drops a second after a check has reloaded (its decision made by the time the application
# shows the drop), and the start that follows counts as Reconnect's only with no check between
# the drop and it, and none before the key; otherwise the tunnel drops again and Reconnect is
# pressed again.
loaded='Loaded existing VPN config'
started='VPN tunnel start initiated'
# Until a check restarts the dropped tunnel: waits for a focus check (tools/tour-focus.py) to
# pass, a few seconds at a time; fails when that takes a minute, is false once the tunnel started.
before_restart() {
  local deadline=$((SECONDS + 60))
  until TOUR_FOCUS_TIMEOUT=3 "${focus_reader[@]}" "$@" 2>/dev/null; do
    [ -z "$(log_line_of "$started" "$dropped")" ] || return 1
    [ "$SECONDS" -lt "$deadline" ] || focus_check "$@"
  done
}
attempt=0
reconnect=(xdotool key space)
key_is_skipped space && reconnect=(true)
while :; do
  attempt=$((attempt + 1))
  [ "$attempt" -le 4 ] || fail "step 35: no start of the tunnel that only Reconnect could have made in 4 tries"
  # The focus rests on the gear before the drop, so that between the drop and the key there is one
  # read of the focus only: each read takes seconds on a busy machine, and the next check comes
  # within 14.
  [ "$(focused_name)" = Settings ] || backtab_to Settings 33
  wait_log "$loaded" 60 $(($(log_count "$loaded") + 1)); sleep 1
  dropped=$(log_lines)
  touch "$drop"; wait_log_after "$dropped" 'Status changed: Disconnected'
  # Reconnect shows after the gear only while the tunnel is down: the focus on it proves both.
  xdotool key Tab
  if before_restart expect 34 "Reconnect VPN"; then
    pressed=$(log_lines)
    "${reconnect[@]}"
    wait_log_after "$dropped" "$started" || true
    start=$(log_line_of "$started" "$dropped")
    if [ -n "$start" ] && [ "$start" -gt "$pressed" ] && ! log_after "$dropped" "$start" | grep -aq "$loaded"; then
                                      shot 34-reconnect-pressed >/dev/null
      wait_log_after "$start" 'Status changed: DNS Protection Active'
      break
    fi
  fi
  echo "tour: step 35: a status check may have started the tunnel (try $attempt); dropping it again" >&2
  wait_log_after "$dropped" 'Status changed: DNS Protection Active'
  # The focus goes back where the next try starts from. When a check restarted the tunnel under
  # the focused Reconnect, the focus moved on to the gear and the key opened Settings: close it.
  if TOUR_FOCUS_TIMEOUT=3 "${focus_reader[@]}" shown 35 "Copy DoH Endpoint" 2>/dev/null; then
    xdotool key Escape; expect_gone "Copy DoH Endpoint" 35
  fi
done
                                      shot 35-reconnected-gear-focused Settings
key Tab;                              shot 36-home-refresh-focused Refresh
# Refresh and Force Sync each check in, as the 60-second check-in timer does.
checkins='\] checkin - status: '
key_makes_requests space "$checkins" 60 37; holds_focus Refresh 37
                                      shot 37-home-refreshed
key Tab;                              shot 38-home-tab-wraps-to-gear Settings
key space; expect_shown "Copy DoH Endpoint" 39
                                      shot 39-settings-open
                                      shot 40-settings-done-focused Done
key Tab;                              shot 41-settings-copy-endpoint-focused "Copy DoH Endpoint"
key Tab;                              shot 42-settings-force-sync-focused "Force Sync"
key Tab;                              shot 43-settings-reset-focused "Reset Enrollment"
key Tab;                              shot 44-settings-tab-wraps-to-done Done
backtab_to "Force Sync" 45;           shot 45-settings-backtab-to-force-sync
key_makes_requests Return "$checkins" 60 46; holds_focus "Force Sync" 46
                                      shot 46-settings-force-synced
tab_to "Reset Enrollment" 47; key Return
                                      shot 47-reset-question-cancel-focused Cancel
key Tab;                              shot 48-reset-question-reset-focused Reset
key Escape;                           shot 49-reset-question-closed-reset-focused "Reset Enrollment"
key Escape;                           shot 50-settings-closed-gear-focused Settings
key space; expect_shown "Copy DoH Endpoint" 51
                                      shot 51-settings-again-done-focused Done
key space;                            shot 52-done-closed-gear-focused Settings
key Return; expect_shown "Copy DoH Endpoint" 53; backtab_to "Reset Enrollment" 53
                                      shot 53-settings-backtab-to-reset
key Return; expect_focus Cancel 54; key Tab
                                      shot 54-reset-question-reset-focused Reset
key space;                            shot 55-reset-enrolment-start-focused "Start Enrollment"
echo "requests the stand-in saw:"; grep -aE '^\[StandIn\]' "$out/app.log" | uniq -c || true
