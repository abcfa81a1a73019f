#!/usr/bin/env python3
"""Measures, from outside, what a flood of wrong invitation codes costs people who have right ones:
wrong invitation checks, --rate a second, each from the next address (every address new, or with
--addresses N round N addresses); once the flood is first told to wait (or after --people-after
seconds), two people with invitation codes of their own check their code and join, a signed-in
parent completes a child's enrolment, and the child's device asks after its enrolment, each from
an address of its own, once a second until done (the device: until it hears "completed"), for at
most --give-up seconds. Prints, for each, the tries and seconds until done, the answers, and the
first wait they were told. Real time; a measuring tool, not a test. Usage:
  code_flood.py path/to/norvanta-stand-in [--rate R] [--addresses N] [--people-after S]
                [--give-up S] [-- program options]
"""

import argparse
import collections
import json
import random
import sys
import threading
import time

from hostile import StandIn, read_answer, status_of

ALPHABET = "23456789ABCDEFGHJKMNPQRSTUVWXYZ"


class Program(StandIn):
    """The program on a free port with the given options; one request a connection."""

    def send(self, source, method, path, body=None, token=None):
        with self.tls(source=source) as connection:
            data = json.dumps(body).encode() if body is not None else b""
            head = f"{method} {path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
            if token:
                head += f"Authorization: Bearer {token}\r\n"
            if data:
                head += f"Content-Type: application/json\r\nContent-Length: {len(data)}\r\n"
            connection.sendall(head.encode() + b"\r\n" + data)
            answer = read_answer(connection)
        status = status_of(answer)
        text = answer.split(b"\r\n\r\n", 1)[1] if b"\r\n\r\n" in answer else b""
        try:
            return status, json.loads(text or b"{}")
        except ValueError:
            return status, {}


def flood_address(index):
    return f"127.{100 + index // 62500}.{index // 250 % 250}.{index % 250 + 1}"


class Person:
    def __init__(self, name):
        self.name = name
        self.tries = 0
        self.seconds = None
        self.answers = collections.Counter()
        self.told = None

    def describe(self):
        done = f"done at try {self.tries} after {self.seconds:.0f} s" if self.seconds is not None else \
            f"not done after {self.tries} tries"
        answers = ", ".join(f"{count} x {status}" for status, count in sorted(self.answers.items()))
        told = f'; first told: "{self.told}"' if self.told else ""
        return f"{self.name}: {done} ({answers}){told}"


def once_a_second(person, give_up, attempt):
    start = time.monotonic()
    while time.monotonic() - start < give_up:
        time.sleep(max(0.0, start + person.tries - time.monotonic()))
        person.tries += 1
        status, body = attempt()
        person.answers[status] += 1
        if status == 429 and person.told is None:
            person.told = body.get("error")
        if status in (200, 201) and body.get("_done", True):
            person.seconds = time.monotonic() - start
            return


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--rate", type=float, default=2)
    parser.add_argument("--addresses", type=int, default=0, help="0: every guess from a new address")
    parser.add_argument("--people-after", type=float, default=None)
    parser.add_argument("--give-up", type=float, default=330)
    argv = sys.argv[1:]
    extra = argv[argv.index("--") + 1:] if "--" in argv else []
    args = parser.parse_args(argv[:len(argv) - len(extra) - (1 if extra or "--" in argv else 0)])

    program = Program(args.program, options=extra)
    try:
        setup = "127.0.0.1"
        _, parent = program.send(setup, "POST", "/api/v1/auth/register",
                                 {"email": "pat@example.com", "password": "secret-pass", "phone": "", "name": "Pat"})
        token = parent["token"]
        codes = [program.send(setup, "POST", "/api/v1/family/invite", {}, token)[1]["invite_code"]
                 for _ in range(2)]
        _, started = program.send("127.2.0.1", "POST", "/api/v1/enrollment/init",
                                  {"device_id": "measure-device", "device_name": "Tablet", "device_type": "ios"})

        stop = threading.Event()
        first_wait = threading.Event()
        sent = collections.Counter()

        def flood():
            begin = time.monotonic()
            index = 0
            while not stop.is_set():
                time.sleep(max(0.0, begin + index / args.rate - time.monotonic()))
                source = flood_address(index % args.addresses if args.addresses else index)
                code = "".join(random.choice(ALPHABET) for _ in range(6))
                status, _ = program.send(source, "GET", "/api/v1/family/invite/" + code)
                sent[status] += 1
                if status == 429:
                    first_wait.set()
                index += 1

        flooder = threading.Thread(target=flood)
        flooder.start()
        began = time.monotonic()
        if args.people_after is None:
            first_wait.wait()
        else:
            time.sleep(args.people_after)
        print(f"people start {time.monotonic() - began:.0f} s into the flood ({dict(sent)})", flush=True)

        def joiner(index):
            person = Person(f"joiner {index + 1}")

            def attempt():
                source = f"127.3.0.{index + 1}"
                status, body = program.send(source, "GET", "/api/v1/family/invite/" + codes[index])
                if status != 200:
                    return status, body
                return program.send(source, "POST", "/api/v1/family/join",
                                    {"invite_code": codes[index], "email": f"jo{index}@example.com",
                                     "password": "joiner-pass", "display_name": "Jo"})
            once_a_second(person, args.give_up, attempt)
            return person

        def enroller():
            person = Person("parent completing the enrolment")
            once_a_second(person, args.give_up, lambda: program.send(
                "127.4.0.1", "POST", "/api/v1/enrollment/complete",
                {"enrollment_code": started["enrollment_code"], "device_name": "Tablet"}, token))
            return person

        def device():
            person = Person("device asking after its enrolment")

            def attempt():
                status, body = program.send("127.2.0.1", "GET", "/api/v1/enrollment/status/" + started["device_id"])
                body["_done"] = body.get("status") == "completed"
                return status, body
            once_a_second(person, args.give_up, attempt)
            return person

        people = []
        threads = [threading.Thread(target=lambda work=work: people.append(work()))
                   for work in (lambda: joiner(0), lambda: joiner(1), enroller, device)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        stop.set()
        flooder.join()
        shape = f"{args.rate:g} wrong codes a second, " + (
            f"round {args.addresses} addresses" if args.addresses else "each from a new address")
        print(f"{shape}, {time.monotonic() - began:.0f} s, flood answered {dict(sent)}")
        for person in sorted(people, key=lambda p: p.name):
            print("  " + person.describe())
    finally:
        program.stop()


if __name__ == "__main__":
    main()
