# The stand-in's REST API as the tours call it (curl), for what a real family would do meanwhile:
# the parent tour's other parent, the child tour's parent who enrols the device. Sourced, with
# $origin (the stand-in's origin), $ca (its certificate authority), $work (a private folder for the
# answers) and a function tour_fail set.
#
#   sign_in             signs pat@example.com in; the session's token is kept in $token
#   api METHOD PATH [JSON]
#                       calls /api/v1/PATH with the session; the answer's body is left in $answer
#   api_each METHOD PATH JSON...
#                       one call of METHOD PATH for each JSON, in order, all over one connection of
#                       one curl; their HTTP statuses are left in the array $statuses and their
#                       bodies in $answers
#   field PATH          prints one field of the JSON on stdin, by its path (children.0.id)
#   fields PATH JSON... prints that field of each JSON, one a line
#   keep_checking_in DEVICE_ID DEVICE_TYPE [PERIOD]
#                       the device checks in now and every PERIOD seconds (default 30) until the
#                       tour ends, as a device keeps doing, from a process of its own
#   stop_checking_in    ends what keep_checking_in started (the tour's cleanup calls it)
#
# Each is called in the tour's own shell, never inside $(…) or a pipeline, so that a session
# renewed by one call is the one the next call uses. A session lasts 15 minutes, which a tour
# slowed down by a busy machine outlasts: a call refused with 401 was not carried out, so it is
# made once more with a new session. Any other failure of `api` stops the tour at once, without a
# second try: a request whose answer did not come (or came as a server error) may have been carried
# out, and a second POST would make its record twice. `api_each` leaves the statuses other than
# 401 to its caller, which may be waiting for a refusal.
#
# A process costs a busy machine far more than a request does (each curl loads its TLS library and
# the certificate authority, and opens a connection with a handshake of its own), so calls made in
# a row go through api_each, and fields of many answers are read by one fields.
# shellcheck shell=bash
token="" answer=""
statuses=() answers=()
checking_in=""

# The curl options of one call with $token: its method, the session, the body (a file) and where
# its answer goes.
api_options() { # METHOD BODY-FILE ANSWER-FILE
  printf 'silent\nshow-error\ncacert = "%s"\nrequest = "%s"\nheader = "Content-Type: application/json"\noutput = "%s"\nwrite-out = "%%{http_code}\\n"\n' \
    "$ca" "$1" "$3"
  [ -z "$token" ] || printf 'header = "Authorization: Bearer %s"\n' "$token"
  [ -z "$2" ] || printf 'data-binary = "@%s"\n' "$2"
}

# api_calls METHOD PATH N: makes N calls, the n-th (from 0) with the body in $work/body.n if there
# is one, over one connection, each answer's body left in $work/answer.n; prints their statuses,
# one a line (000 for one whose answer did not come).
api_calls() {
  local n body config="$work/calls"
  : >"$config"
  for ((n = 0; n < $3; n++)); do
    body="$work/body.$n"
    [ -f "$body" ] || body=""
    rm -f "$work/answer.$n"
    [ "$n" = 0 ] || echo next >>"$config"
    printf 'url = "%s"\n' "$origin/api/v1/$2" >>"$config"
    api_options "$1" "$body" "$work/answer.$n" >>"$config"
  done
  curl --config "$config" 2>"$work/answer.err" || true
}

# api_status METHOD PATH [JSON]: makes one call with $token, prints the answer's HTTP status (000
# when none came) and leaves its body in $work/answer.0.
api_status() {
  rm -f "$work/body.0"
  [ $# -lt 3 ] || printf %s "$3" >"$work/body.0"
  api_calls "$1" "$2" 1
}

api_answer() { answer=$(cat "$work/answer.${1:-0}" 2>/dev/null || true); }

sign_in() {
  local status
  token=""
  status=$(api_status POST auth/login '{"email":"pat@example.com","password":"secret12!"}')
  api_answer
  [ "$status" = 200 ] || tour_fail "the stand-in refused the tour's sign-in ($status): $answer$(cat "$work/answer.err" 2>/dev/null)"
  token=$(field token <<<"$answer")
}

api() {
  local status
  status=$(api_status "$@")
  if [ "$status" = 401 ] && [ -n "$token" ]; then
    sign_in
    status=$(api_status "$@")
  fi
  api_answer
  case "$status" in
    2??) ;;
    *) tour_fail "the stand-in answered $1 $2 with $status: $answer$(cat "$work/answer.err" 2>/dev/null)" ;;
  esac
}

api_each() {
  local method=$1 path=$2 n body count refused=()
  shift 2
  count=$#
  statuses=() answers=()
  n=0
  for body in "$@"; do printf %s "$body" >"$work/body.$n"; n=$((n + 1)); done
  mapfile -t statuses < <(api_calls "$method" "$path" "$count")
  for ((n = 0; n < count; n++)); do
    [ -n "${statuses[$n]:-}" ] || statuses[n]=000
    api_answer "$n"
    answers[n]=$answer
    [ "${statuses[$n]}" != 401 ] || refused+=("$n")
  done
  # Refused for an ended session, those were not carried out: once more, with a new one.
  if [ "${#refused[@]}" -gt 0 ] && [ -n "$token" ]; then
    local again=("${statuses[@]}") before=("${answers[@]}") bodies=("$@")
    sign_in
    local retried=()
    for n in "${refused[@]}"; do retried+=("${bodies[$n]}"); done
    api_each "$method" "$path" "${retried[@]}"
    for n in "${!refused[@]}"; do
      again[${refused[$n]}]=${statuses[$n]}
      before[${refused[$n]}]=${answers[$n]}
    done
    statuses=("${again[@]}") answers=("${before[@]}")
  fi
  rm -f "$work"/body.*
}

fields() { python3 -c 'import json, sys
for text in sys.argv[2:]:
    v = json.loads(text)
    try:
        for k in sys.argv[1].split("."): v = v[int(k)] if k.isdigit() else v[k]
    except (IndexError, KeyError, TypeError): sys.exit("tour: the stand-in answered without " + sys.argv[1])
    print(v)' "$@"; }
field() { fields "$1" "$(cat)"; }

keep_checking_in() {
  local device_id=$1 device_type=$2 period=${3:-30}
  stop_checking_in
  mkdir -p "$work/checking-in"
  (
    # Its own answers, and no session: a check-in needs none.
    work="$work/checking-in" token=""
    body=$(printf '{"device_id":"%s","device_type":"%s"}' "$device_id" "$device_type")
    pause="" tour=$$
    trap '[ -z "$pause" ] || kill "$pause" 2>/dev/null; exit 0' TERM
    # A tour ended by SIGKILL (ctest's time limit) stops nothing: the loop then ends by itself.
    while kill -0 "$tour" 2>/dev/null; do
      status=$(api_status POST device/checkin "$body")
      case "$status" in
        2??) ;;
        *) echo "tour: the device's check-in was answered with $status: $(cat "$work/answer.0" "$work/answer.err" 2>/dev/null)" >&2 ;;
      esac
      # Waited for in the background, so that the stop ends the wait too.
      sleep "$period" &
      pause=$!
      wait "$pause" || true
      pause=""
    done
  ) &
  checking_in=$!
}

stop_checking_in() {
  [ -n "$checking_in" ] || return 0
  kill "$checking_in" 2>/dev/null || true
  wait "$checking_in" 2>/dev/null || true
  checking_in=""
}
