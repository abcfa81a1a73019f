# The stand-in's REST API as the parent tour's own parent calls it (curl), for what a real family
# would have made meanwhile. Sourced, with $origin (the stand-in's origin), $ca (its certificate
# authority), $work (a private folder for the answers) and a function tour_fail set.
#
#   sign_in             signs pat@example.com in; the session's token is kept in $token
#   api METHOD PATH [JSON]
#                       calls /api/v1/PATH with the session; the answer's body is left in $answer
#   field PATH          prints one field of the JSON on stdin, by its path (children.0.id)
#
# Each is called in the tour's own shell, never inside $(…) or a pipeline, so that a session
# renewed by one call is the one the next call uses. A session lasts 15 minutes, which a tour
# slowed down by a busy machine outlasts: a call refused with 401 was not carried out, so it is
# made once more with a new session. Any other failure stops the tour at once, without a second
# try: a request whose answer did not come (or came as a server error) may have been carried out,
# and a second POST would make its record twice.
# shellcheck shell=bash
token="" answer=""

# api_status METHOD PATH [JSON]: makes one call with $token, prints the answer's HTTP status (000
# when none came) and leaves its body in $work/answer.
api_status() {
  local args=(-sS -o "$work/answer" -w '%{http_code}' --cacert "$ca" -X "$1" -H 'Content-Type: application/json')
  [ -n "$token" ] && args+=(-H "Authorization: Bearer $token")
  [ $# -ge 3 ] && args+=(-d "$3")
  rm -f "$work/answer"
  curl "${args[@]}" "$origin/api/v1/$2" 2>"$work/answer.err" || true
}

api_answer() { answer=$(cat "$work/answer" 2>/dev/null || true); }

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

field() { python3 -c 'import json, sys; v = json.load(sys.stdin)
try:
    for k in sys.argv[1].split("."): v = v[int(k)] if k.isdigit() else v[k]
except (IndexError, KeyError, TypeError): sys.exit("tour: the stand-in answered without " + sys.argv[1])
print(v)' "$1"; }
