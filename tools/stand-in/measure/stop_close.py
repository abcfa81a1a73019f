#!/usr/bin/env python3
"""Stops a stand-in program with SIGTERM under load, and counts how its connections ended.

    stop_close.py PROGRAM [--clients N] [--load SECONDS] [--rounds R]

Starts PROGRAM (on a free port), and has N client threads (64 by default) send small requests to
it: half over kept-alive connections, half over a new connection each (so that handshakes are
under way too). After SECONDS (1.5 by default) of that it sends SIGTERM, and each client reads its
connection to the end. A connection the stand-in ends with a TLS close_notify reads as a clean
end; one cut short raises ssl.SSLEOFError (ragged ends are not hidden). Printed per round and in
total: clean ends, SSLEOFError, resets and refusals (connections the closed listener turned away),
and other errors, with the stop's time. Run it pinned to a few cores (taskset -c 0-1). A measuring
tool, not a test.
"""

import argparse
import collections
import os
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

REQUEST = b"GET /api/v1/family/invite/NOCODE HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"


def start(program, folder):
    env = os.path.join(folder, "env")
    process = subprocess.Popen(
        [program, "--quiet", "--ca-out", os.path.join(folder, "ca.pem"), "--env-out", env],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while not os.path.exists(env):
        if process.poll() is not None or time.monotonic() > deadline:
            sys.exit("the program did not start")
        time.sleep(0.05)
    with open(env) as settings:
        for line in settings:
            if line.startswith("NORVANTA_API_ORIGIN_AUSTRALIA="):
                port = int(line.strip().rsplit(":", 1)[1])
    return process, port


def read_answer(tls, pending):
    """Reads one answer (by its Content-Length); returns (whether it asked to close, what is left)."""
    while b"\r\n\r\n" not in pending:
        chunk = tls.recv(65536)
        if not chunk:
            raise EOFError
        pending += chunk
    head, _, rest = pending.partition(b"\r\n\r\n")
    length = 0
    closing = False
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
        if name.strip().lower() == b"connection" and value.strip().lower() == b"close":
            closing = True
    while len(rest) < length:
        chunk = tls.recv(65536)
        if not chunk:
            raise EOFError
        rest += chunk
    return closing, rest[length:]


def client(port, context, kept_alive, stop_sent, outcomes, lock):
    def count(outcome):
        with lock:
            outcomes[outcome] += 1

    while True:
        try:
            raw = socket.create_connection(("127.0.0.1", port), timeout=20)
        except (ConnectionRefusedError, ConnectionResetError):
            if stop_sent.is_set():
                count("refused")
                return
            continue
        try:
            tls = context.wrap_socket(raw, server_hostname="127.0.0.1", suppress_ragged_eofs=False)
            pending = b""
            while True:
                tls.sendall(REQUEST)
                closing, pending = read_answer(tls, pending)
                if closing or not kept_alive or stop_sent.is_set():
                    break
            if stop_sent.is_set() or closing:
                # Read to the end: a close_notify reads as b"", a cut as SSLEOFError.
                while tls.recv(65536):
                    pass
                if stop_sent.is_set():
                    count("clean end")
                    return
            tls.close()
        except ssl.SSLEOFError:
            if stop_sent.is_set():
                count("SSLEOFError")
                return
        except EOFError:
            if stop_sent.is_set():
                count("closed before an answer")
                return
        except (ConnectionResetError, BrokenPipeError):
            if stop_sent.is_set():
                count("reset")
                return
        except (ssl.SSLError, OSError) as error:
            if stop_sent.is_set():
                count(type(error).__name__ + ": " + str(error)[:60])
                return
        finally:
            raw.close()


def round_once(program, clients, load):
    with tempfile.TemporaryDirectory(prefix="stop-close-") as folder:
        process, port = start(program, folder)
        context = ssl.create_default_context(cafile=os.path.join(folder, "ca.pem"))
        outcomes = collections.Counter()
        lock = threading.Lock()
        stop_sent = threading.Event()
        threads = [threading.Thread(target=client, args=(port, context, i % 2 == 0, stop_sent, outcomes, lock))
                   for i in range(clients)]
        for thread in threads:
            thread.start()
        time.sleep(load)
        stop_sent.set()
        stopped = time.monotonic()
        process.send_signal(signal.SIGTERM)
        status = process.wait(timeout=60)
        took = time.monotonic() - stopped
        for thread in threads:
            thread.join(timeout=30)
        return outcomes, status, took


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--clients", type=int, default=64)
    parser.add_argument("--load", type=float, default=1.5)
    parser.add_argument("--rounds", type=int, default=3)
    arguments = parser.parse_args()
    total = collections.Counter()
    for number in range(arguments.rounds):
        outcomes, status, took = round_once(arguments.program, arguments.clients, arguments.load)
        total.update(outcomes)
        print(f"round {number + 1}: exit {status}, stop took {took:.2f} s: " +
              ", ".join(f"{name} {count}" for name, count in sorted(outcomes.items())))
    print("total: " + ", ".join(f"{name} {count}" for name, count in sorted(total.items())))


if __name__ == "__main__":
    main()
