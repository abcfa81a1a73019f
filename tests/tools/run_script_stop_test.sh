#!/usr/bin/env bash
# tools/run.sh stopped as a terminal's Ctrl-C stops it: SIGINT to its whole foreground process
# group. The script runs in a copy of the tree whose programs are stand-ins that only note what
# happens to them (the build, the stand-in for the REST service, the virtual display, the keyring
# and each device's application), for one device and for two. Each device must be stopped while
# the display and the stand-in are still there, then the stand-in, then the display, and nothing
# but the script may see the Ctrl-C.
set -euo pipefail

source_root=${1:?usage: run_script_stop_test.sh <source tree>}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/norvanta-run-stop-XXXXXX")
runner=""
# Every process a run started, whatever session it runs in (run.sh starts the stand-in, the display
# and each device in sessions of their own): each carries this test's marker folder in its
# environment, which no process outside the test does.
run_processes() {
  grep -lzxF "RUN_TEST_UP=$scratch/up" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}
finish() {
  # A failed check leaves the run where it was: end every process of it, stopped ones too, then
  # the scratch tree.
  local left
  for _ in $(seq 1 50); do
    left=$(run_processes)
    [ -n "$left" ] || break
    # shellcheck disable=SC2086
    kill -KILL $left 2>/dev/null || true
    sleep 0.1
  done
  [ -z "$left" ] || echo "run_script_stop_test: processes $(tr '\n' ' ' <<<"$left")could not be ended" >&2
  rm -rf "$scratch"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; echo "--- events:" >&2; cat "$scratch/events" >&2 2>/dev/null || true; exit 1; }

tree="$scratch/tree" bin="$scratch/bin"
mkdir -p "$tree/tools" "$tree/build/default/src/entry" "$tree/build/default/tools/stand-in" "$bin"
cp "$source_root/tools/run.sh" "$source_root/tools/launch-common.sh" "$tree/tools/"
printf '#!/bin/sh\nexit 0\n' >"$tree/tools/setup.sh"
printf '#!/bin/sh\nexit 0\n' >"$bin/cmake"
printf '#!/bin/sh\necho "method return"; echo "   boolean true"\n' >"$bin/dbus-send"
printf '#!/bin/sh\nshift\nexec "$@"\n' >"$bin/dbus-run-session"

# One program plays every part, by the name it is started under. A part that is up has a marker
# file; each signal it gets is noted in the events file, and a device notes, as it stops, whether
# the display and the stand-in were still up. Like the real ones, the display ends on SIGINT and
# SIGTERM, the stand-in on SIGTERM (it takes SIGINT only where it was not ignored), and a device
# on SIGTERM; and each says so on its output as it stops, which, like a C++ program's, ends it by
# SIGPIPE when nobody reads that output any more, unless SIGPIPE was ignored for it.
cat >"$scratch/part.py" <<'PART'
import os, signal, sys
part, events, up = sys.argv[1], os.environ["RUN_TEST_EVENTS"], os.environ["RUN_TEST_UP"]
# Python ignores SIGPIPE itself; the program's wrapper saw what the part was started with.
if not int(os.environ.get("RUN_TEST_SIGIGN", "0"), 16) & (1 << (signal.SIGPIPE - 1)):
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
args = sys.argv[2:]
if part == "norvanta":
    part = os.environ["NORVANTA_DEVICE_NAME"]
marker = os.path.join(up, part.replace(" ", "-") + "-" + str(os.getpid()))
def note(text):
    with open(events, "a") as f:
        f.write(f"{part}: {text}\n")
def ends_on(number):
    def handler(signum, frame):
        note("got " + signal.Signals(signum).name)
        if part.startswith("Norvanta device"):
            for other in ("display", "stand-in"):
                there = any(name.startswith(other + "-") for name in os.listdir(up))
                note(other + (" up" if there else " gone") + " at stop")
        try:
            print(part + ": stopping", flush=True)
        except BrokenPipeError:
            pass
        os.unlink(marker)
        note("stopped")
        # A device can be made to end with a failing status, which the stop then reports.
        sys.exit(int(os.environ.get("RUN_TEST_DEVICE_STATUS", "0")) if part.startswith("Norvanta device") else 0)
    signal.signal(number, handler)
def noted(number):
    signal.signal(number, lambda signum, frame: note("got " + signal.Signals(signum).name))
ends_on(signal.SIGTERM)
if part == "display":
    ends_on(signal.SIGINT)
    os.write(3, b"97\n")
    os.close(3)
elif part == "stand-in":
    if signal.getsignal(signal.SIGINT) is not signal.SIG_IGN:
        ends_on(signal.SIGINT)
    env_out = args[args.index("--env-out") + 1]
    with open(env_out + ".tmp", "w") as f:
        for region in ("AUSTRALIA", "NEWZEALAND", "SINGAPORE"):
            f.write(f"NORVANTA_API_ORIGIN_{region}=https://127.0.0.1:45678\n")
    os.rename(env_out + ".tmp", env_out)
else:
    noted(signal.SIGINT)
open(marker, "w").close()
note("up")
while True:
    signal.pause()
PART
for name in display:Xvfb stand-in:norvanta-stand-in keyring:gnome-keyring-daemon norvanta:norvanta; do
  part=${name%%:*} program=${name#*:}
  printf '#!/bin/sh\nRUN_TEST_SIGIGN=$(sed -n "s/^SigIgn:\\t//p" /proc/$$/status) exec python3 %s %s "$@"\n' \
    "$scratch/part.py" "$part" >"$scratch/$program"
  chmod +x "$scratch/$program"
done
mv "$scratch/Xvfb" "$scratch/gnome-keyring-daemon" "$bin/"
mv "$scratch/norvanta" "$tree/build/default/src/entry/"
mv "$scratch/norvanta-stand-in" "$tree/build/default/tools/stand-in/"
chmod +x "$bin"/* "$tree/tools/setup.sh"

# Waits (at most 30 s) until `count` lines of the events file match `pattern`.
wait_for_events() {
  local pattern=$1 count=$2
  for _ in $(seq 1 300); do
    [ "$(grep -c -- "$pattern" "$scratch/events" 2>/dev/null || true)" -ge "$count" ] && return 0
    kill -0 "$runner" 2>/dev/null || fail "run.sh ended before $count events matched «$pattern»"
    sleep 0.1
  done
  fail "no $count events matched «$pattern» within 30 s"
}

# Runs a command as a terminal runs `command 2>&1 | tee file`: both in one new process group, the
# command's output read by a child that a Ctrl-C ends, whose process id goes to the file named
# second. Ends with the command's status (128 + n for a signal n).
cat >"$scratch/piped.py" <<'PIPED'
import os, signal, subprocess, sys
os.setsid()
signal.signal(signal.SIGINT, signal.SIG_IGN)
def default():
    signal.signal(signal.SIGINT, signal.SIG_DFL)
read, write = os.pipe()
with open(sys.argv[1], "wb") as out:
    reader = subprocess.Popen(["cat"], stdin=read, stdout=out, preexec_fn=default)
with open(sys.argv[2], "w") as pid_file:
    pid_file.write(str(reader.pid))
command = subprocess.Popen(sys.argv[3:], stdin=subprocess.DEVNULL, stdout=write, stderr=write,
                           preexec_fn=default)
os.close(read)
os.close(write)
status = command.wait()
reader.wait()
sys.exit(128 - status if status < 0 else status)
PIPED

# Case: run.sh's options, the number of devices it starts, and whether its output goes through a
# pipe whose reader the Ctrl-C ends.
for case in ":1:file" "--two-devices:2:file" "--two-devices:2:pipe"; do
  IFS=: read -r options devices output <<<"$case"
  echo "case: run.sh ${options:-(one device)}, output to a $output"
  rm -rf "$scratch/events" "$scratch/up" "$scratch/data"
  mkdir "$scratch/up"
  : >"$scratch/events"
  # The script leads a process group of its own and takes SIGINT, as a terminal's foreground job
  # does (a job started with & here would have SIGINT ignored).
  if [ "$output" = file ]; then
    leader=(python3 -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.setsid(); os.execv(sys.argv[1], sys.argv[1:])')
  else
    leader=(python3 "$scratch/piped.py" "$scratch/output" "$scratch/reader.pid")
  fi
  # Through the pipe, the devices end with a failing status, so that the stop has more to say to
  # the reader that has gone than "run: stopping".
  device_status=0
  [ "$output" = file ] || device_status=3
  env -u DISPLAY -u WAYLAND_DISPLAY PATH="$bin:$PATH" RUN_TEST_EVENTS="$scratch/events" \
    RUN_TEST_DEVICE_STATUS="$device_status" \
    RUN_TEST_UP="$scratch/up" NORVANTA_RUN_DATA="$scratch/data" \
    "${leader[@]}" "$tree/tools/run.sh" $options >"$scratch/output" 2>&1 </dev/null &
  runner=$!
  wait_for_events "^Norvanta device [0-9]*: up" "$devices"
  wait_for_events "^keyring: up" "$devices"

  if [ "$output" = pipe ]; then
    # The one Ctrl-C reaches the reader and the script together; the reader may well end first,
    # so that every message of the stop, "run: stopping" included, meets a pipe nobody reads.
    reader=$(cat "$scratch/reader.pid")
    kill -INT "$reader"
    # Ended, it stays a zombie until its parent, waiting for the script, reaps it.
    for _ in $(seq 1 300); do
      state=$(ps -o stat= -p "$reader" 2>/dev/null || true)
      [ -z "$state" ] || [ "${state:0:1}" = Z ] && break
      sleep 0.1
    done
    [ -z "$state" ] || [ "${state:0:1}" = Z ] || fail "the reader of run.sh's output did not end on SIGINT"
  fi
  kill -INT -- "-$runner"
  status=0
  wait "$runner" || status=$?
  runner=""

  [ "$status" = 130 ] || fail "run.sh ended with status $status after Ctrl-C, not 130 (output: $(cat "$scratch/output"))"
  ! grep -q "^display: got SIGINT" "$scratch/events" || fail "the Ctrl-C reached the virtual display"
  ! grep -q "^stand-in: got SIGINT" "$scratch/events" || fail "the Ctrl-C reached the stand-in"
  ! grep -q "^Norvanta device.*: got SIGINT" "$scratch/events" || fail "the Ctrl-C reached a device"
  [ "$(grep -c "^Norvanta device.*: display up at stop" "$scratch/events")" = "$devices" ] ||
    fail "a device stopped after its display had gone"
  [ "$(grep -c "^Norvanta device.*: stand-in up at stop" "$scratch/events")" = "$devices" ] ||
    fail "a device stopped after the stand-in had gone"
  # The order of the stops: every device and its keyring, then the stand-in, then the display.
  stops=$(grep -n ': stopped$' "$scratch/events")
  [ "$(grep -c "^[0-9]*:\(Norvanta device [0-9]*\|keyring\): stopped$" <<<"$stops")" = $((2 * devices)) ] ||
    fail "not every device and keyring stopped"
  last_device=$(grep "^[0-9]*:\(Norvanta device [0-9]*\|keyring\): stopped$" <<<"$stops" | tail -1 | cut -d: -f1)
  stand_in=$(grep "^[0-9]*:stand-in: stopped$" <<<"$stops" | cut -d: -f1)
  display=$(grep "^[0-9]*:display: stopped$" <<<"$stops" | cut -d: -f1)
  [ -n "$stand_in" ] && [ -n "$display" ] || fail "the stand-in or the display was left running"
  [ "$last_device" -lt "$stand_in" ] && [ "$stand_in" -lt "$display" ] ||
    fail "parts stopped out of order: $(tr '\n' ' ' <<<"$stops")"
  [ "$output" = pipe ] || ! grep -q "ended with exit status" "$scratch/output" ||
    fail "a part was reported as failing: $(cat "$scratch/output")"
  [ -z "$(ls -A "$scratch/up")" ] || fail "still up after run.sh ended: $(ls "$scratch/up")"
  left=$(run_processes)
  [ -z "$left" ] || fail "still running after run.sh ended: $(ps -o pid=,stat=,args= -p "$(paste -sd, <<<"$left")")"
done
echo "PASS"
