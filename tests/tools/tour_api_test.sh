#!/usr/bin/env bash
# The tours' calls to the stand-in's REST API (tools/tour-api.sh), against the stand-in the build
# made: a session that has ended is renewed once, on a 401, and the renewed one serves the calls
# after it, one call or a row of them; a call that fails otherwise stops the tour and is not made a
# second time; a row of calls leaves each one's status and answer in order; a device kept checking
# in checks in until it is stopped; a tour's options reach its stand-in.
set -euo pipefail

source_root=${1:?usage: tour_api_test.sh <source tree> <stand-in binary>}
binary=${2:?usage: tour_api_test.sh <source tree> <stand-in binary>}
work=$(mktemp -d "${TMPDIR:-/tmp}/norvanta-tour-api-XXXXXX")
cd "$source_root"
source tools/launch-common.sh
finish() { stop_stand_in; rm -rf "$work"; }
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

launch_stand_in "$binary" "$work/stand-in" >"$work/stand-in.log" 2>&1 || fail "the stand-in did not start: $(cat "$work/stand-in.log")"
origin=$(sed -n 's/^NORVANTA_API_ORIGIN_NEWZEALAND=//p' "$work/stand-in/stand-in.env")
ca=$(sed -n 's/^NORVANTA_CA_FILE=//p' "$work/stand-in/stand-in.env")
# A failing call stops the tour; here it ends the subshell it is made in.
tour_fail() { echo "tour: $*" >&2; exit 1; }
source tools/tour-api.sh
# How many requests matching METHOD PATH (-> STATUS) the stand-in has answered.
answered() { grep -c "^\[StandIn\] $1" "$work/stand-in.log" || true; }

api POST auth/register '{"email":"pat@example.com","password":"secret12!","phone":"0412345678","name":"Pat Lee","region":"newzealand"}'
token=""
sign_in
[ -n "$token" ] || fail "sign_in kept no token"
[ "$(answered 'POST /api/v1/auth/login -> 200')" = 1 ] || fail "sign_in did not sign in once"

echo "case: a session that has ended is renewed once, and serves the calls after it"
token=ended-session
api POST children '{"name":"Mia"}'
first=$(field id <<<"$answer")
[ "$token" != ended-session ] || fail "the renewed session was not kept"
api GET children
[ "$(field children.0.id <<<"$answer")" = "$first" ] || fail "GET children answered $answer"
api GET children
[ "$(answered 'POST /api/v1/auth/login -> 200')" = 2 ] || fail "$(answered 'POST /api/v1/auth/login') sign-ins for one ended session, not 2"
[ "$(answered 'POST /api/v1/children -> 401')" = 1 ] || fail "the POST refused with 401 was not answered once"
[ "$(answered 'POST /api/v1/children -> 20[01]')" = 1 ] || fail "the POST refused with 401 was not made once more"
[ "$(answered 'GET /api/v1/children -> 401')" = 0 ] || fail "a call after the renewal used the ended session"
python3 -c 'import json, sys; sys.exit(len(json.load(sys.stdin)["children"]) != 1)' <<<"$answer" ||
  fail "one child was to be made: $answer"

echo "case: a call that fails otherwise stops the tour and is not made again"
status=0
(api POST children/no-such-child/policy/block '{"domain":"example.com"}') 2>"$work/stopped" || status=$?
[ "$status" = 1 ] || fail "a refused POST did not stop the tour (status $status)"
[ "$(answered 'POST /api/v1/children/:child/policy/block')" = 1 ] ||
  fail "the refused POST was made $(answered 'POST /api/v1/children/:child/policy/block') times"
[ "$(answered 'POST /api/v1/auth/login')" = 2 ] || fail "a refusal other than 401 renewed the session"
grep -q "^tour: the stand-in answered POST children/no-such-child/policy/block with 4" "$work/stopped" ||
  fail "the stop says: $(cat "$work/stopped")"
echo "case: a row of calls leaves each status and answer in its place"
before=$(answered 'POST /api/v1/auth/login -> 200')
api_each POST children '{"name":"Ava"}' '{"name":""}' '{"name":"Kim"}'
[ "${#statuses[@]}" = 3 ] && [ "${#answers[@]}" = 3 ] || fail "${#statuses[@]} statuses and ${#answers[@]} answers for 3 calls"
[[ "${statuses[0]}" = 20[01] && "${statuses[1]}" = 400 && "${statuses[2]}" = 20[01] ]] || fail "statuses ${statuses[*]}"
[ "$(fields name "${answers[0]}" "${answers[2]}" | tr '\n' ' ')" = "Ava Kim " ] || fail "answers ${answers[*]}"
[ "$(answered 'POST /api/v1/auth/login -> 200')" = "$before" ] || fail "a row of calls with a live session signed in"

echo "case: a row of calls with an ended session is renewed once, and only what was refused is made again"
token=ended-session
api_each POST children '{"name":"Jo"}' '{"name":"Lee"}'
[[ "${statuses[0]}" = 20[01] && "${statuses[1]}" = 20[01] ]] || fail "statuses after the renewal: ${statuses[*]}"
[ "$(fields name "${answers[@]}" | tr '\n' ' ')" = "Jo Lee " ] || fail "answers after the renewal: ${answers[*]}"
[ "$(answered 'POST /api/v1/auth/login -> 200')" = $((before + 1)) ] || fail "not one sign-in for the ended session"
[ "$(answered 'POST /api/v1/children -> 401')" = 3 ] || fail "$(answered 'POST /api/v1/children -> 401') refusals, not 1 + 2"
api GET children
[ "$(python3 -c 'import json, sys; print(" ".join(sorted(c["name"] for c in json.load(sys.stdin)["children"])))' <<<"$answer")" = \
  "Ava Jo Kim Lee Mia" ] || fail "each child was to be made once: $answer"

echo "case: a device kept checking in checks in until it is stopped, and leaves nothing running"
api POST enrollment/init '{"device_id":"tour-tablet","device_name":"Tablet","device_type":"tablet"}'
code=$(field enrollment_code <<<"$answer") device=$(field device_id <<<"$answer")
api POST enrollment/complete "{\"enrollment_code\":\"$code\",\"device_name\":\"Tablet\"}"
keep_checking_in "$device" tablet 1
pid=$checking_in
deadline=$((SECONDS + 60))
until [ "$(answered 'POST /api/v1/device/checkin -> 200')" -ge 3 ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "$(answered 'POST /api/v1/device/checkin') check-ins within 60 s, not 3"
  sleep 0.1
done
stop_checking_in
[ -z "$checking_in" ] || fail "the check-ins were not forgotten"
! kill -0 "$pid" 2>/dev/null || fail "the check-ins go on"
[ -z "$(pgrep -P "$pid" || true)" ] || fail "the check-ins left $(pgrep -P "$pid") running"

echo "case: a tour's options reach its stand-in"
stop_stand_in
launch_stand_in "$binary" "$work/quiet" 0 --quiet >"$work/quiet.log" 2>&1 || fail "the stand-in did not start with --quiet: $(cat "$work/quiet.log")"
origin=$(sed -n 's/^NORVANTA_API_ORIGIN_NEWZEALAND=//p' "$work/quiet/stand-in.env")
ca=$(sed -n 's/^NORVANTA_CA_FILE=//p' "$work/quiet/stand-in.env")
token=""
[ "$(api_status GET family/invite/NOCODE)" = 404 ] || fail "the quiet stand-in did not answer"
! grep -q '^\[StandIn\] GET' "$work/quiet.log" || fail "--quiet did not reach the stand-in: $(cat "$work/quiet.log")"
echo "PASS"
