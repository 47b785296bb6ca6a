#!/usr/bin/env python3
"""Starts a built or installed program headless in dry-run mode on a free loopback port and talks
to it as the phone app does, byte for byte: a status check in both dialects, a subscription with
its heartbeat, and a shutdown request, which in dry run is only logged.

Usage: phone-check.py [--power-line TEXT] [--stop term|kill] -- COMMAND [ARG...]
The program's own arguments (--headless --dry-run --verbose --port N) are added to COMMAND."""

import argparse
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

STARTUP_SECONDS = 90  # the first Wine start of a fresh prefix is slow


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Output:
    """Collects a stream of the program in the background, with Windows line ends read as \\n."""

    def __init__(self, stream):
        self.data = b""
        self._lock = threading.Lock()
        self._thread = threading.Thread(target=self._pump, args=(stream,), daemon=True)
        self._thread.start()

    def _pump(self, stream):
        for chunk in iter(lambda: stream.read1(4096), b""):
            with self._lock:
                self.data = (self.data + chunk).replace(b"\r\n", b"\n")

    def text(self):
        with self._lock:
            return self.data

    def wait_for(self, needle, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if needle in self.text():
                return True
            time.sleep(0.05)
        return False


def exchange(port, message, expected, keep_open=False):
    """Sends one message; the reply must be exactly `expected` (and the server then closes)."""
    conn = socket.create_connection(("127.0.0.1", port), timeout=10)
    conn.sendall(message)
    received = b""
    while len(received) < len(expected):
        chunk = conn.recv(4096)
        if not chunk:
            break
        received += chunk
    if received != expected:
        raise AssertionError(f"{message!r} was answered {received!r}, not {expected!r}")
    if keep_open:
        return conn
    rest = conn.recv(4096)
    conn.close()
    if rest:
        raise AssertionError(f"{message!r}: more than the reply came: {rest!r}")
    return None


def read_lines(conn, count, seconds):
    conn.settimeout(seconds)
    received = b""
    while received.count(b"\n") < count:
        chunk = conn.recv(4096)
        if not chunk:
            raise AssertionError(f"the subscription closed after {received!r}")
        received += chunk
    return received.split(b"\n")[:count]


def converse(port, power_line, out, err):
    exchange(port, b"checkServerStatus", b"online")
    exchange(port, b"QLMR:2.1.0:status\n", b"QLMR:online\n")
    phone = exchange(port, b"QLMR:2.1.0:subscribe\n", b"QLMR:ok\n", keep_open=True)
    if read_lines(phone, 1, 5) != [b"QLMR:heartbeat"]:
        raise AssertionError("no heartbeat within 5 s of subscribing")
    phone.sendall(b"QLMR:2.1.0:shutdown\n")
    # Heartbeats may come first; the reply is one whole line among them.
    lines = []
    while b"QLMR:ok" not in lines:
        lines += read_lines(phone, 1, 5)
        if any(line not in (b"QLMR:ok", b"QLMR:heartbeat") for line in lines):
            raise AssertionError(f"unexpected reply to shutdown: {lines!r}")
    if not out.wait_for(b"[POWER] SHUTDOWN requested by 127.0.0.1", 10):
        raise AssertionError("the server log does not show the shutdown request")
    if not err.wait_for(b"Dry run: would start " + power_line.encode(), 10):
        raise AssertionError(f"the log does not show the dry run of {power_line!r}")
    return phone


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--power-line", default="systemctl poweroff",
                        help="the shutdown command the dry run names")
    parser.add_argument("--stop", choices=["term", "kill"], default="term",
                        help="term: SIGTERM must end it with exit code 0; kill: end it outright (Wine)")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()

    port = free_port()
    home = tempfile.mkdtemp(prefix="quelmar-phone-check-")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config", QUELMAR_DRY_RUN="1")
    program = subprocess.Popen(args.command + ["--headless", "--dry-run", "--verbose", "--port", str(port)],
                               env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = Output(program.stdout), Output(program.stderr)
    failure = None
    try:
        if not out.wait_for(b"Waiting for connections...", STARTUP_SECONDS):
            raise AssertionError("the program never said it was waiting for connections")
        phone = converse(port, args.power_line, out, err)
        if args.stop == "term":
            program.send_signal(signal.SIGTERM)
            code = program.wait(15)
            if code != 0 or not out.wait_for(b"Server stopped\n", 5):
                raise AssertionError(f"SIGTERM ended it with exit code {code}, without a clean stop")
            # The stop closes the subscription; a timeout here is a failure too.
            phone.settimeout(5)
            while phone.recv(4096):
                pass
        phone.close()
    except (AssertionError, OSError, subprocess.TimeoutExpired) as error:
        failure = error
    finally:
        if program.poll() is None:
            program.kill()
            program.wait(15)
    if failure:
        sys.stdout.write(out.text().decode(errors="replace"))
        sys.stdout.write(err.text().decode(errors="replace"))
        print(f"Phone check failed: {failure}", file=sys.stderr)
        return 1
    print(f"Phone check passed: {' '.join(args.command)} answered on port {port} as the phone expects.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
