#!/usr/bin/env python3
"""Measures, from outside, what guessing codes and flooding unauthenticated routes get from the
norvanta-stand-in program:

  codes       invitation codes tried over --connections kept-alive connections for --seconds, from
              one address or, with --code-addresses N, from N addresses (a connection moves to the
              next address when told to wait): answers a second, codes actually looked up a second
              (every answer but 429), how long all 31^6 codes, or a hit among --invitations waiting,
              would take, and the chance that those invitations all outlive their day
  emails      --attempts sign-ins with a fresh e-mail of --email-kib KiB each, over
              --email-connections connections from --addresses addresses (a new one for each connection): the
              answers and the program's resident memory before, at its peak and after
  enrolments  --per-address enrolments started from each of --addresses addresses: how many were
              accepted, and resident memory before, at its peak and after

Real time throughout; a measuring tool, not a test. Usage:
  bounds.py path/to/norvanta-stand-in [codes|emails|enrolments ...] [options]
"""

import argparse
import collections
import json
import math
import random
import threading
import time
import uuid

from hostile import StandIn, read_answer, status_of

ALPHABET = "23456789ABCDEFGHJKMNPQRSTUVWXYZ"
ALL_CODES = len(ALPHABET) ** 6


def source_address(index):
    """A distinct loopback address for each index (127.0.0.0/8 is all local on Linux)."""
    return f"127.{10 + index // 62500}.{index // 250 % 250}.{index % 250 + 1}"


def request(method, path, body=b""):
    head = f"{method} {path} HTTP/1.1\r\nHost: 127.0.0.1\r\n"
    if body:
        head += f"Content-Type: application/json\r\nContent-Length: {len(body)}\r\n"
    return head.encode() + b"\r\n" + body


class Memory:
    """Samples the program's resident memory every 0.1 s while it runs, keeping the peak."""

    def __init__(self, stand_in):
        self.stand_in = stand_in
        self.before = stand_in.stat("VmRSS")
        self.peak = self.before
        self.running = True
        self.thread = threading.Thread(target=self.sample)
        self.thread.start()

    def sample(self):
        while self.running:
            self.peak = max(self.peak, self.stand_in.stat("VmRSS"))
            time.sleep(0.1)

    def done(self):
        self.running = False
        self.thread.join()
        return f"resident {self.before} MB before, {self.peak} MB at the peak, {self.stand_in.stat('VmRSS')} MB after"


def run_workers(count, work):
    threads = [threading.Thread(target=work, args=(i,)) for i in range(count)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


def span(seconds):
    for unit, length in (("years", 365 * 86400), ("days", 86400), ("hours", 3600), ("minutes", 60)):
        if seconds >= length:
            return f"{seconds / length:,.1f} {unit}"
    return f"{seconds:,.1f} seconds"


def codes(program, seconds, connections, invitations, addresses):
    stand_in = StandIn(program)
    statuses = collections.Counter()
    lock = threading.Lock()
    deadline = time.monotonic() + seconds
    next_address = iter(range(10**9))
    try:
        def work(_):
            connection = None
            source = "127.0.0.1"
            seen = collections.Counter()
            while time.monotonic() < deadline:
                # The stand-in closes a connection after so many requests: open another.
                connection = connection or stand_in.tls(source=source)
                code = "".join(random.choice(ALPHABET) for _ in range(6))
                try:
                    connection.sendall(request("GET", "/api/v1/family/invite/" + code))
                    status = status_of(read_answer(connection))
                except OSError:
                    status = 0
                if status:
                    seen[status] += 1
                if not status or (status == 429 and addresses > 1):
                    connection.close()
                    connection = None
                    if addresses > 1:
                        with lock:
                            source = source_address(next(next_address) % addresses)
            with lock:
                statuses.update(seen)

        run_workers(connections, work)
        answers = sum(statuses.values())
        looked_up = answers - statuses[429]
        rate = looked_up / seconds
        sources = "one address" if addresses <= 1 else f"{addresses:,} addresses"
        print(f"codes from {sources}, {connections} connections, {seconds} s: {answers / seconds:,.0f} answers/s "
              f"({dict(statuses)}); {rate:,.2f} codes looked up/s")
        if rate > 0:
            day = rate * 86400 * invitations / ALL_CODES
            print(f"  all {ALL_CODES:,} codes would take {span(ALL_CODES / rate)}; with {invitations} invitations "
                  f"waiting, a hit is expected after {span(ALL_CODES / invitations / rate)}; at this rate for a day "
                  f"(a run shorter than the five-minute window overstates it), all of them would outlive it "
                  f"with a chance of {100 * math.exp(-day):.2f} %")
    finally:
        stand_in.stop()


def emails(program, attempts, kib, connections, addresses):
    stand_in = StandIn(program)
    statuses = collections.Counter()
    lock = threading.Lock()
    left = [attempts]
    filler = "x" * (kib * 1024)
    try:
        memory = Memory(stand_in)
        started = time.monotonic()

        def work(index):
            connection = None
            seen = collections.Counter()
            sent = 0
            while True:
                with lock:
                    if left[0] == 0:
                        break
                    left[0] -= 1
                if connection is None:
                    # Each connection comes from an address of its own, round the given number.
                    connection = stand_in.tls(timeout=60, source=source_address((index + sent * connections) % addresses))
                body = json.dumps({"email": f"{uuid.uuid4()}{filler}@example.com", "password": "wrong-pass"}).encode()
                try:
                    connection.sendall(request("POST", "/api/v1/auth/login", body))
                    status = status_of(read_answer(connection, timeout=60))
                except OSError:
                    status = 0
                seen[status] += 1
                sent += 1
                if status in (0, 429):
                    connection.close()
                    connection = None
            if connection is not None:
                connection.close()
            with lock:
                statuses.update(seen)

        run_workers(connections, work)
        print(f"{attempts} sign-ins with {kib} KiB e-mails, {connections} connections, {addresses} addresses, "
              f"{time.monotonic() - started:.1f} s: {dict(statuses)}; {memory.done()}")
    finally:
        stand_in.stop()


def enrolments(program, addresses, per_address, connections):
    stand_in = StandIn(program)
    statuses = collections.Counter()
    lock = threading.Lock()
    next_address = [0]
    try:
        memory = Memory(stand_in)
        started = time.monotonic()

        def work(_):
            seen = collections.Counter()
            while True:
                with lock:
                    address = next_address[0]
                    if address == addresses:
                        break
                    next_address[0] += 1
                connection = stand_in.tls(source=source_address(address))
                for _ in range(per_address):
                    body = json.dumps({"device_id": str(uuid.uuid4()).upper(), "device_name": "Sam's iPad",
                                       "device_type": "ios"}).encode()
                    connection.sendall(request("POST", "/api/v1/enrollment/init", body))
                    seen[status_of(read_answer(connection))] += 1
                connection.close()
            with lock:
                statuses.update(seen)

        run_workers(connections, work)
        print(f"{addresses * per_address:,} enrolments from {addresses:,} addresses, "
              f"{time.monotonic() - started:.1f} s: {dict(statuses)}; {memory.done()}")
    finally:
        stand_in.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("scenarios", nargs="*", default=["codes", "emails", "enrolments"])
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--connections", type=int, default=8)
    parser.add_argument("--invitations", type=int, default=50)
    parser.add_argument("--code-addresses", type=int, default=1)
    parser.add_argument("--attempts", type=int, default=300)
    parser.add_argument("--email-kib", type=int, default=900)
    parser.add_argument("--email-connections", type=int, default=32)
    parser.add_argument("--addresses", type=int, default=400)
    parser.add_argument("--per-address", type=int, default=50)
    arguments = parser.parse_args()
    for scenario in arguments.scenarios:
        if scenario == "codes":
            codes(arguments.program, arguments.seconds, arguments.connections, arguments.invitations,
                  arguments.code_addresses)
        elif scenario == "emails":
            emails(arguments.program, arguments.attempts, arguments.email_kib, arguments.email_connections,
                   arguments.addresses)
        elif scenario == "enrolments":
            enrolments(arguments.program, arguments.addresses, arguments.per_address, arguments.connections)
        else:
            parser.error("unknown scenario " + scenario)


if __name__ == "__main__":
    main()
