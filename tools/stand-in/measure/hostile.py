#!/usr/bin/env python3
"""Measures the norvanta-stand-in program under hostile clients, from outside, as a separate process:

  extension   RSS growth and time to an answer while three connections each send a chunk
              extension of --extension-mib MiB
  descriptors under an open-file limit of 1,024: CPU while 1,100 clients from five addresses
              wait, what a new client and a connected one get
  silent      how long a connection that says nothing after its handshake is held, and what a
              client gets after 1,024 of them from five addresses
  held        what ten new clients from 127.0.0.1 get, one after another, while 1,100 connections
              from five other addresses hold their places, each answered once and then idle
  stop        whether a sign-in under way at SIGTERM gets its answer, over --trials starts

Real time throughout; a measuring tool, not a test. Usage:
  hostile.py path/to/norvanta-stand-in [extension|descriptors|silent|held|stop ...] [--extension-mib N]
"""

import argparse
import statistics
import json
import os
import resource
import select
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time


class StandIn:
    """The program on a free port, with its CA written to a temporary folder."""

    def __init__(self, program, open_files=None, options=()):
        self.folder = tempfile.mkdtemp(prefix="norvanta-hostile-")
        self.ca = os.path.join(self.folder, "ca.pem")

        def limit():
            if open_files:
                resource.setrlimit(resource.RLIMIT_NOFILE, (open_files, open_files))

        self.process = subprocess.Popen([program, "--quiet", "--ca-out", self.ca, *options], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, preexec_fn=limit)
        printed = b""
        while b"NORVANTA_CA_FILE=" not in printed or not printed.endswith(b"\n"):
            chunk = self.process.stdout.read1(4096)
            if not chunk:
                raise RuntimeError("the stand-in did not start: " + printed.decode())
            printed += chunk
        origin = printed.decode().split("NORVANTA_API_ORIGIN_AUSTRALIA=https://127.0.0.1:")[1]
        self.port = int(origin.split()[0])
        self.context = ssl.create_default_context(cafile=self.ca)

    def stat(self, key):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith(key + ":"):
                    return int(line.split()[1]) // 1024  # MB
        return 0

    def cpu_seconds(self):
        with open(f"/proc/{self.process.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def tls(self, timeout=10, source="127.0.0.1"):
        raw = socket.create_connection(("127.0.0.1", self.port), timeout=timeout, source_address=(source, 0))
        return self.context.wrap_socket(raw, server_hostname="127.0.0.1")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def status_of(answer):
    return int(answer[9:12]) if answer.startswith(b"HTTP/1.1 ") and len(answer) >= 12 else 0


def read_answer(connection, timeout=10):
    connection.settimeout(timeout)
    received = b""
    try:
        while True:
            head_end = received.find(b"\r\n\r\n")
            if head_end >= 0:
                length = [line.split(b":", 1)[1].strip() for line in received[:head_end].split(b"\r\n")
                          if line.lower().startswith(b"content-length:")]
                if length and len(received) >= head_end + 4 + int(length[0]):
                    break
            chunk = connection.recv(65536)
            if not chunk:
                break
            received += chunk
    except (socket.timeout, ssl.SSLError, OSError):
        pass
    return received


def readable(connection, timeout=0):
    poller = select.poll()
    poller.register(connection, select.POLLIN)
    return bool(poller.poll(timeout * 1000))


def arrived(connection):
    """What the stand-in has sent (b"" when it closed), or None when nothing but session tickets came."""
    if not readable(connection) and not connection.pending():
        return None
    connection.setblocking(False)
    try:
        return connection.recv(65536)
    except ssl.SSLWantReadError:
        return None
    except (ssl.SSLError, OSError):
        return b""
    finally:
        connection.setblocking(True)


def extension(program, mib):
    stand_in = StandIn(program)
    try:
        before = stand_in.stat("VmRSS")
        results = []

        def one():
            connection = stand_in.tls()
            connection.sendall(b"POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                               b"Transfer-Encoding: chunked\r\n\r\n5;name=")
            piece = b"x" * (64 << 10)
            sent = 0
            first = None
            started = time.monotonic()
            try:
                while sent < mib << 20 and first is None:
                    connection.sendall(piece)
                    sent += len(piece)
                    first = arrived(connection)
            except OSError:
                pass
            answer = (first or b"") + (read_answer(connection, timeout=15) if first != b"" else b"")
            results.append((status_of(answer), time.monotonic() - started, sent >> 20))
            connection.close()

        threads = [threading.Thread(target=one) for _ in range(3)]
        for thread in threads:
            thread.start()
        peak = before
        while any(thread.is_alive() for thread in threads):
            peak = max(peak, stand_in.stat("VmRSS"))
            time.sleep(0.05)
        after = stand_in.stat("VmRSS")
        print(f"extension of {mib} MiB on 3 connections: RSS {before} MB before, peak {max(peak, stand_in.stat('VmHWM'))}"
              f" MB, {after} MB after; answers " +
              ", ".join(f"{status or 'none'} after {seconds:.2f} s ({sent} MiB sent)" for status, seconds, sent in results))
    finally:
        stand_in.stop()


def descriptors(program):
    stand_in = StandIn(program, open_files=1024)
    ask = b"GET /api/v1/family/invite/NOCODE HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
    try:
        connected = stand_in.tls()
        connected.sendall(ask)
        assert status_of(read_answer(connected)) == 404
        crowd = []
        for index in range(1100):
            # From five addresses, as one address may hold only 256 connections.
            crowd.append(socket.create_connection(("127.0.0.1", stand_in.port), timeout=5,
                                                  source_address=(f"127.0.0.{2 + index % 5}", 0)))
        time.sleep(0.5)
        cpu = stand_in.cpu_seconds()
        time.sleep(3)
        share = (stand_in.cpu_seconds() - cpu) / 3
        closed = 0
        for raw in crowd:
            if readable(raw):
                try:
                    closed += raw.recv(1, socket.MSG_PEEK) == b""
                except OSError:
                    closed += 1
        started = time.monotonic()
        try:
            late = stand_in.tls(timeout=10)
            late.sendall(ask)
            outcome = f"answered {status_of(read_answer(late)) or 'nothing'}"
        except (socket.timeout, TimeoutError):
            outcome = "hung"
        except (ssl.SSLError, OSError) as error:
            outcome = f"closed ({type(error).__name__})"
        late_seconds = time.monotonic() - started
        started = time.monotonic()
        connected.sendall(ask)
        connected_status = status_of(read_answer(connected))
        print(f"open-file limit 1,024, 1,100 waiting clients: CPU {share * 100:.0f} % of a core over 3 s; "
              f"{closed} of them closed; a new client {outcome} after {late_seconds:.2f} s; the connected "
              f"client answered {connected_status or 'nothing'} after {time.monotonic() - started:.3f} s")
        for raw in crowd:
            raw.close()
    finally:
        stand_in.stop()


def silent(program):
    stand_in = StandIn(program)
    ask = b"GET /api/v1/family/invite/NOCODE HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
    try:
        quiet = stand_in.tls(timeout=70)
        started = time.monotonic()
        try:
            quiet.recv(1)
        except (socket.timeout, ssl.SSLError, OSError):
            pass
        held = time.monotonic() - started
        print(f"a connection that says nothing after its handshake: held {held:.1f} s")

        flood = []
        for address in range(1, 6):
            for _ in range(205):
                try:
                    flood.append(stand_in.tls(timeout=5, source=f"127.0.0.{address}"))
                except (ssl.SSLError, OSError):
                    pass
        started = time.monotonic()
        try:
            late = stand_in.tls(timeout=5)
            late.sendall(ask)
            outcome = f"answered {status_of(read_answer(late)) or 'nothing'}"
        except (ssl.SSLError, OSError) as error:
            outcome = f"closed ({type(error).__name__})"
        print(f"after {len(flood)} silent connections from 5 addresses a new client is {outcome} after "
              f"{time.monotonic() - started:.2f} s")
        started = time.monotonic()
        while time.monotonic() - started < 70:
            try:
                client = stand_in.tls(timeout=5)
                client.sendall(ask)
                if status_of(read_answer(client)) == 404:
                    break
            except (ssl.SSLError, OSError):
                pass
            time.sleep(0.5)
        print(f"  and is served again {time.monotonic() - started:.1f} s later")
        for connection in flood:
            connection.close()
    finally:
        stand_in.stop()


def held(program):
    # Our side holds 1,100 connections and more.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft != resource.RLIM_INFINITY and soft < 4096:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(4096, hard), hard))
    # Enough descriptors that only the connection cap (1,024) bounds the stand-in.
    stand_in = StandIn(program, open_files=4096)
    ask = b"GET /api/v1/family/invite/NOCODE HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
    try:
        crowd = []
        crowd_statuses = {}
        for index in range(1100):
            # From five addresses, as one address may hold only 256 connections.
            try:
                connection = stand_in.tls(timeout=10, source=f"127.0.0.{2 + index % 5}")
                connection.sendall(ask)
                status = status_of(read_answer(connection))
                if status == 404:
                    crowd.append(connection)
                else:
                    connection.close()
            except (ssl.SSLError, OSError):
                status = 0
            crowd_statuses[status] = crowd_statuses.get(status, 0) + 1
        time.sleep(0.5)
        outcomes = []
        newcomers = []
        started_all = time.monotonic()
        for _ in range(10):
            started = time.monotonic()
            try:
                client = stand_in.tls(timeout=10)
                newcomers.append(client)
                client.sendall(ask)
                outcome = status_of(read_answer(client)) or "nothing"
            except (ssl.SSLError, OSError) as error:
                outcome = f"closed ({type(error).__name__})"
            outcomes.append((outcome, time.monotonic() - started))
        total = time.monotonic() - started_all
        served = sum(1 for outcome, _ in outcomes if outcome == 404)
        times = [seconds * 1000 for _, seconds in outcomes]
        closed = sum(1 for connection in crowd if arrived(connection) == b"")
        kinds = ", ".join(f"{count} {status or 'no answer'}" for status, count in sorted(crowd_statuses.items()))
        answers = ", ".join(sorted({str(outcome) for outcome, _ in outcomes}))
        print(f"1,100 connections from 5 addresses, each answered once and then idle ({kinds}): "
              f"{served} of 10 new clients from 127.0.0.1 served ({answers}), in {total:.2f} s, "
              f"each in {statistics.median(times):.1f} ms median, {max(times):.1f} ms at most; "
              f"{closed} of the {len(crowd)} served ones closed by then")
        for connection in crowd + newcomers:
            connection.close()
    finally:
        stand_in.stop()


def stop(program, trials):
    delivered = 0
    exits = []
    for _ in range(trials):
        stand_in = StandIn(program)
        try:
            body = json.dumps({"email": "pat@example.com", "password": "secret-pass", "phone": "", "name": "Pat"})
            connection = stand_in.tls()
            connection.sendall(f"POST /api/v1/auth/register HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                               f"{len(body)}\r\n\r\n{body}".encode())
            assert status_of(read_answer(connection)) == 200
            body = json.dumps({"email": "pat@example.com", "password": "secret-pass"})
            connection.sendall(f"POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                               f"{len(body)}\r\n\r\n{body}".encode())
            time.sleep(0.05)  # the sign-in is being hashed
            started = time.monotonic()
            stand_in.process.send_signal(signal.SIGTERM)
            delivered += status_of(read_answer(connection)) == 200
            stand_in.process.wait(timeout=30)
            exits.append(time.monotonic() - started)
        finally:
            stand_in.stop()
    print(f"SIGTERM during a sign-in: {delivered} of {trials} answered 200; the process ended "
          f"{min(exits):.2f}-{max(exits):.2f} s after the signal")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("scenarios", nargs="*", default=["extension", "descriptors", "silent", "held", "stop"])
    parser.add_argument("--extension-mib", type=int, default=20)
    parser.add_argument("--trials", type=int, default=10)
    arguments = parser.parse_args()
    for scenario in arguments.scenarios:
        if scenario == "extension":
            extension(arguments.program, arguments.extension_mib)
        elif scenario == "descriptors":
            descriptors(arguments.program)
        elif scenario == "silent":
            silent(arguments.program)
        elif scenario == "held":
            held(arguments.program)
        elif scenario == "stop":
            stop(arguments.program, arguments.trials)
        else:
            sys.exit(f"unknown scenario {scenario}")


if __name__ == "__main__":
    main()
