"""Writes the list of the executable's functions and data that the application's start touches.

    trace.py EXECUTABLE OUTPUT TOUCHES

EXECUTABLE is the release build's startup_bench; TOUCHES is the built touches filter. Runs the
application's starts (STARTS below) side by side, each under valgrind's lackey, and lists every
symbol of the executable that any of them touches: those of the first start in the order of their
first touch, then what each further start adds. See tools/startup-order.sh.
"""

import bisect
import concurrent.futures
import json
import os
import socket
import subprocess
import sys
import tempfile
import textwrap
import threading

# Where valgrind places a position-independent executable on x86-64.
VALGRIND_BASE = 0x108000


def stored(values):
    """The defaults file's content with the given string values."""
    return {"version": 1, "values": {k: {"type": "string", "value": v} for k, v in values.items()}}


# Each start by the defaults it finds (None: a new device). The first two are those startup_bench
# measures, and the signed-in parent's is written as it writes it.
STARTS = [
    ("a signed-in parent's dashboard",
     stored({"com.norvanta.deviceRole": "parent", "com.norvanta.region": "australia", "parentName": "Sam",
             "authToken": "bench-token"})),
    ("a new device's role choice", None),
    ("a child device's enrolment", stored({"com.norvanta.deviceRole": "child", "com.norvanta.region": "australia"})),
]

HEADER = textwrap.fill(
    "The executable's functions and data that the application's start touches, in the order of their "
    "first touch: those of %s, then what %s add. The release build places them together "
    "(NORVANTA_STARTUP_LAYOUT); names it no longer has are skipped. Made by tools/startup-order.sh; "
    "make it again after changes to what the start runs."
    % (STARTS[0][0], " and ".join(name for name, _ in STARTS[1:])),
    width=100, initial_indent="# ", subsequent_indent="# ") + "\n"


def silent_server():
    """A local server that accepts connections and never answers; returns its port."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    held = []

    def accept():
        while True:
            connection, _ = listener.accept()
            held.append(connection)

    threading.Thread(target=accept, daemon=True).start()
    return listener.getsockname()[1]


def executable_end(executable):
    """The end of the executable's highest loaded segment, as an offset from its base."""
    out = subprocess.run(["readelf", "-lW", executable], capture_output=True, text=True, check=True).stdout
    end = 0
    for line in out.splitlines():
        fields = line.split()
        if fields and fields[0] == "LOAD":
            end = max(end, int(fields[2], 16) + int(fields[5], 16))
    return end


def symbols(executable):
    """The executable's defined functions and objects, as (start, size, name), sorted by start."""
    out = subprocess.run(["nm", "-S", "--defined-only", executable], capture_output=True, text=True,
                         check=True).stdout
    found = []
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[2] in "tTwWrRdDbBvV" and int(fields[1], 16) > 0:
            found.append((int(fields[0], 16), int(fields[1], 16), fields[3]))
    found.sort()
    return found


def trace(executable, touches, end, defaults, port):
    """The offsets of the executable that one start touches, in the order of their first touch."""
    with tempfile.TemporaryDirectory() as data_home:
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_QPA_PLATFORM", "QT_QUICK_BACKEND", "XDG_DATA_HOME", "NORVANTA_"))}
        env.update(QT_QPA_PLATFORM="offscreen", QT_QUICK_BACKEND="software", XDG_DATA_HOME=data_home)
        if defaults is not None:
            os.makedirs(os.path.join(data_home, "norvanta"))
            with open(os.path.join(data_home, "norvanta", "defaults.json"), "w") as f:
                json.dump(defaults, f)
        for region in ("AUSTRALIA", "NEWZEALAND", "SINGAPORE"):
            env["NORVANTA_API_ORIGIN_" + region] = "https://127.0.0.1:%d" % port
        # lackey writes its trace into a pipe to the filter.
        reader, writer = os.pipe()
        filter_ = subprocess.Popen([touches, "%x" % VALGRIND_BASE, "%x" % (VALGRIND_BASE + end)],
                                   stdin=reader, stdout=subprocess.PIPE, text=True)
        os.close(reader)
        app = subprocess.Popen(["valgrind", "--tool=lackey", "--trace-mem=yes", "--log-fd=%d" % writer,
                                executable, "--child", "app"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, pass_fds=(writer,))
        os.close(writer)
        offsets = [int(line, 16) for line in filter_.stdout]
        if app.wait() != 0 or filter_.wait() != 0:
            sys.exit("startup-order: the traced start failed")
        return offsets


def main():
    executable, output, touches = sys.argv[1:4]
    end = executable_end(executable)
    table = symbols(executable)
    starts = [s[0] for s in table]
    port = silent_server()

    # The starts are traced side by side; each is slow to trace (see docs/startup.md).
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(STARTS)) as pool:
        traces = list(pool.map(lambda start: trace(executable, touches, end, start[1], port), STARTS))

    ordered, listed = [], set()
    for offsets in traces:
        named = set()
        for offset in offsets:
            at = bisect.bisect_right(starts, offset) - 1
            if at < 0 or offset >= table[at][0] + table[at][1]:
                continue
            name = table[at][2]
            named.add(name)
            if name not in listed:
                listed.add(name)
                ordered.append(name)
        # Every start runs main(): a trace without it did not see the executable where it looked.
        if "main" not in named:
            sys.exit("startup-order: the trace never touched main(); is valgrind's base not %#x?" % VALGRIND_BASE)

    with open(output, "w") as f:
        f.write(HEADER)
        f.write("\n".join(ordered) + "\n")
    print("startup-order: %d names in %s" % (len(ordered), output))


if __name__ == "__main__":
    main()
