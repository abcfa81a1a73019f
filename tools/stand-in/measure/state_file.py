#!/usr/bin/env python3
"""Kills stand-in programs while they write a large state file, and says what is left.

    state_file.py STATE_FILE PROGRAM [PROGRAM ...] [--kills N]

STATE_FILE is a state file to start from (norvanta-stand-in-state-measure --keep FILE makes one of
a family at the limits, signed in as full@example.com / secret-pass). Each PROGRAM gets a copy of
it in a folder of its own; the programs take turns, N rounds (20 by default): start on the copy,
wait until it serves (the time it took is printed), sign in (a change: a new session), and kill it
with SIGKILL at a random moment of the write that follows. After the rounds each program is
started once more and stopped with SIGTERM; then the script prints, per program, the temporary
files (.state.json.stand-in-XXXXXX.tmp) its folder holds, their size, and whether the state file
is whole JSON holding the last session made. A measuring tool, not a test.
"""

import hashlib
import json
import os
import random
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import time
import urllib.request


def start(program, folder):
    """Starts `program` on the folder's state file; returns the process and seconds to serve."""
    env = os.path.join(folder, "env")
    if os.path.exists(env):
        os.remove(env)  # the last run's; the program writes it anew once it serves
    started = time.monotonic()
    process = subprocess.Popen(
        [program, "--quiet", "--state-file", os.path.join(folder, "state.json"),
         "--ca-out", os.path.join(folder, "ca.pem"), "--env-out", os.path.join(folder, "env")],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    while not os.path.exists(env):
        if process.poll() is not None:
            raise SystemExit(f"{program} ended: {process.stderr.read().decode()}")
        time.sleep(0.05)
    return process, time.monotonic() - started


def origin(folder):
    with open(os.path.join(folder, "env")) as settings:
        for line in settings:
            if line.startswith("NORVANTA_API_ORIGIN_AUSTRALIA="):
                return line.split("=", 1)[1].strip()
    raise SystemExit("no origin in " + folder)


def sign_in(folder):
    context = ssl.create_default_context(cafile=os.path.join(folder, "ca.pem"))
    request = urllib.request.Request(
        origin(folder) + "/api/v1/auth/login",
        data=json.dumps({"email": "full@example.com", "password": "secret-pass"}).encode(),
        headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, context=context, timeout=60) as answer:
        return json.loads(answer.read())["token"]


def temporaries(folder):
    names = [name for name in os.listdir(folder) if name.startswith(".state.json.")]
    return len(names), sum(os.path.getsize(os.path.join(folder, name)) for name in names)


def main():
    arguments = sys.argv[1:]
    kills = 20
    if "--kills" in arguments:
        at = arguments.index("--kills")
        kills = int(arguments[at + 1])
        del arguments[at:at + 2]
    if len(arguments) < 2:
        raise SystemExit(__doc__)
    source, programs = arguments[0], arguments[1:]
    work = tempfile.mkdtemp(prefix="norvanta-state-kills-")
    folders = []
    for number, program in enumerate(programs):
        folder = os.path.join(work, str(number))
        os.makedirs(folder)
        shutil.copyfile(source, os.path.join(folder, "state.json"))
        os.chmod(os.path.join(folder, "state.json"), 0o600)
        folders.append(folder)
    loads = {program: [] for program in programs}
    for round_ in range(kills):
        for program, folder in zip(programs, folders):
            process, seconds = start(program, folder)
            loads[program].append(seconds)
            sign_in(folder)
            # The writer copies, encodes and writes a file at the limits within about 0.1-0.2 s of the
            # change (debug build): a kill then lands in the write most times.
            time.sleep(random.uniform(0.05, 0.25))
            process.send_signal(signal.SIGKILL)
            process.wait()
            count, size = temporaries(folder)
            print(f"round {round_ + 1:2} {program}: served after {seconds:.1f} s; "
                  f"{count} temporary files ({size / 1e6:.1f} MB) after the kill", flush=True)
    for program, folder in zip(programs, folders):
        process, seconds = start(program, folder)
        token = sign_in(folder)
        process.send_signal(signal.SIGTERM)
        status = process.wait()
        count, size = temporaries(folder)
        with open(os.path.join(folder, "state.json")) as kept:
            text = kept.read()
        try:
            json.loads(text)
            whole = "whole JSON"
        except ValueError:
            whole = "NOT whole JSON"
        # The file keeps a session by its token's hash.
        kept_session = "holds" if hashlib.sha256(token.encode()).hexdigest() in text else "LACKS"
        print(f"{program}: after {kills} kills, a start and a stop (exit status {status}): {count} temporary "
              f"files ({size / 1e6:.1f} MB) left; the file is {whole} and {kept_session} the last session; start took "
              f"{min(loads[program]):.1f}-{max(loads[program]):.1f} s")
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
