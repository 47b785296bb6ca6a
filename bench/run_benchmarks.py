#!/usr/bin/env python3
"""Builds the Release program and the benchmark helpers, runs every scenario on loopback and
prints one table: each figure of quelmar_desktop beside a reference measured in the same run."""
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "bench")
PROGRAM = os.path.join(BUILD, "host", "quelmar_desktop")
FLOOR = os.path.join(BUILD, "bench", "epoll_floor")
MINIMAL_QT = os.path.join(BUILD, "bench", "minimal_qt_server")
CLIENT = os.path.join(BUILD, "bench", "load_client")
PAGE_KIB = os.sysconf("SC_PAGE_SIZE") // 1024


def build():
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DQUELMAR_BUILD_TESTS=OFF", "-DQUELMAR_BUILD_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "-j", str(os.cpu_count())], check=True, stdout=subprocess.DEVNULL)


def free_port():
    # Below the ephemeral range: the load's own outgoing connections never hold it.
    import random
    while True:
        candidate = random.randrange(20000, 32000)
        with socket.socket() as probe:
            probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            try:
                probe.bind(("0.0.0.0", candidate))
                return candidate
            except OSError:
                continue


def progress(text):
    print(text, file=sys.stderr, flush=True)


def deployment_for_crowds(folder):
    """The shipped deployment file with room for thousands of subscribed phones from one address:
    the benchmark's clients all come from 127.0.0.1."""
    import json
    with open(os.path.join(ROOT, "assets", "config", "deployment.json")) as shipped:
        config = json.load(shipped)
    config["controlServer"].update(maxSubscribedConnections=20000, maxSubscribedPerAddress=20000)
    path = os.path.join(folder, "deployment.json")
    with open(path, "w") as out:
        json.dump(config, out)
    return path


class Server:
    """One server process on a fresh port, started and waited for until it accepts."""

    def __init__(self, kind):
        self.port = free_port()
        self.home = tempfile.TemporaryDirectory()
        env = dict(os.environ, XDG_CONFIG_HOME=self.home.name, HOME=self.home.name, QUELMAR_DRY_RUN="1",
                   XDG_RUNTIME_DIR=self.home.name,
                   QUELMAR_DEPLOYMENT_CONFIG=deployment_for_crowds(self.home.name))
        if kind == "desktop_hidden":
            # The desktop program hidden in the tray with its server running, on Qt's offscreen
            # platform: what a user's machine runs for months.
            env["QT_QPA_PLATFORM"] = "offscreen"
        command = {"quelmar": [PROGRAM, "--headless", "--dry-run", "--port", str(self.port)],
                   "desktop_hidden": [PROGRAM, "--minimized", "--dry-run", "--port", str(self.port)],
                   "floor": [FLOOR, str(self.port)],
                   "minimal_qt": [MINIMAL_QT, str(self.port)]}[kind]
        self.started = time.perf_counter()
        # The log goes to a pipe that is read, as a service manager captures it.
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.log_bytes = 0
        self._reader = threading.Thread(target=self._drain, daemon=True)
        self._reader.start()
        self.startup_seconds = self._wait_listening()

    def _drain(self):
        for chunk in iter(lambda: self.process.stdout.read1(65536), b""):
            self.log_bytes += len(chunk)

    def _wait_listening(self):
        deadline = time.perf_counter() + 20
        while time.perf_counter() < deadline:
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=0.05):
                    return time.perf_counter() - self.started
            except OSError:
                time.sleep(0.001)
        raise RuntimeError("server did not start listening")

    def tasks(self):
        base = f"/proc/{self.process.pid}/task"
        return [os.path.join(base, task) for task in os.listdir(base)]

    def rss_kib(self):
        with open(f"/proc/{self.process.pid}/statm") as statm:
            return int(statm.read().split()[1]) * PAGE_KIB

    def cpu_ns(self):
        total = 0
        for task in self.tasks():
            with open(os.path.join(task, "schedstat")) as schedstat:
                total += int(schedstat.read().split()[0])
        return total

    def context_switches(self):
        total = 0
        for task in self.tasks():
            with open(os.path.join(task, "status")) as status:
                for line in status:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        return total

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.home.cleanup()


def parse(line):
    return {key: float(value) for key, value in (pair.split("=") for pair in line.split())}


def request_load(kind, concurrency, seconds=3):
    progress(f"requests: {kind}, {concurrency} clients")
    server = Server(kind)
    try:
        out = subprocess.run([CLIENT, "requests", str(server.port), str(concurrency), str(seconds)],
                             capture_output=True, text=True, check=True).stdout
        result = parse(out.strip().splitlines()[-1])
        if result["bad"]:
            raise RuntimeError(f"{kind}: {result['bad']:.0f} of {result['requests']:.0f} replies were wrong")
        return result
    finally:
        server.stop()


def subscriber_load(kind, count, seconds=5):
    progress(f"subscribers: {kind}, {count}")
    server = Server(kind)
    try:
        time.sleep(0.3)
        rss_before = server.rss_kib()
        client = subprocess.Popen([CLIENT, "subscribers", str(server.port), str(count), str(seconds + 1)],
                                  stdout=subprocess.PIPE, text=True)
        if client.stdout.readline().strip() != "ready":
            raise RuntimeError("subscribers did not all subscribe")
        time.sleep(0.5)
        cpu_start, wall_start = server.cpu_ns(), time.perf_counter()
        time.sleep(seconds)
        cpu_end, wall_end = server.cpu_ns(), time.perf_counter()
        rss_after = server.rss_kib()
        result = parse(client.stdout.read().strip().splitlines()[-1])
        client.wait()
        passes = wall_end - wall_start
        result["pass_cpu_ms"] = (cpu_end - cpu_start) / 1e6 / passes
        result["kib_per_subscriber"] = (rss_after - rss_before) / count
        return result
    finally:
        server.stop()


def startup(kind, runs=3):
    progress(f"start-up: {kind}")
    times, memory = [], []
    for _ in range(runs):
        server = Server(kind)
        try:
            times.append(server.startup_seconds * 1000)
            time.sleep(0.5)
            memory.append(server.rss_kib())
        finally:
            server.stop()
    return statistics.median(times), statistics.median(memory)


def idle(kind, seconds=5, settle=1):
    progress(f"idle: {kind}")
    server = Server(kind)
    try:
        time.sleep(settle)
        switches, cpu = server.context_switches(), server.cpu_ns()
        time.sleep(seconds)
        return ((server.context_switches() - switches) / seconds,
                (server.cpu_ns() - cpu) / 1e9 / seconds * 100)
    finally:
        server.stop()


def ratio(ours, reference):
    return f"{ours / reference:.2f}" if reference else ("1.00" if ours == 0 else "inf")


SECTIONS = ("requests", "subscribers", "startup", "idle")


def main():
    # --only startup,idle runs a few sections of the table.
    only = set(SECTIONS)
    if len(sys.argv) == 3 and sys.argv[1] == "--only":
        only = set(sys.argv[2].split(","))
    build()
    rows = []

    def row(figure, ours, reference, reference_name, target, unit, digits=1):
        rows.append((figure, f"{ours:.{digits}f} {unit}", f"{reference:.{digits}f} {unit} ({reference_name})",
                     ratio(ours, reference), target))

    for concurrency in (1, 16, 64) if "requests" in only else ():
        ours, floor = request_load("quelmar", concurrency), request_load("floor", concurrency)
        row(f"status requests/s, {concurrency} clients", ours["rate"], floor["rate"], "epoll", "ratio >= 0.8", "/s",
            0)
        row(f"status p50 latency, {concurrency} clients", ours["p50_us"], floor["p50_us"], "epoll", "", "us")
        row(f"status p99 latency, {concurrency} clients", ours["p99_us"], floor["p99_us"], "epoll", "", "us")

    for count in (1000, 10000) if "subscribers" in only else ():
        ours, floor = subscriber_load("quelmar", count), subscriber_load("floor", count)
        row(f"heartbeat pass CPU, {count} subscribers", ours["pass_cpu_ms"], floor["pass_cpu_ms"], "epoll",
            "ratio <= 1.2", "ms", 2)
        row(f"memory per subscriber, {count}", ours["kib_per_subscriber"], floor["kib_per_subscriber"], "epoll",
            "<= 4 KiB", "KiB", 2)
        row(f"heartbeat jitter p50, {count}", ours["jitter_p50_ms"], floor["jitter_p50_ms"], "epoll", "", "ms", 2)
        row(f"heartbeat jitter p99, {count}", ours["jitter_p99_ms"], floor["jitter_p99_ms"], "epoll", "", "ms", 2)

    if "startup" in only:
        ours_start, ours_rss = startup("quelmar")
        qt_start, qt_rss = startup("minimal_qt")
        row("start to listening", ours_start, qt_start, "minimal Qt", "", "ms")
        row("resident memory after start", ours_rss / 1024, qt_rss / 1024, "minimal Qt", "ratio <= 1.3", "MiB")

    if "idle" in only:
        ours_wakeups, ours_cpu = idle("quelmar")
        qt_wakeups, qt_cpu = idle("minimal_qt")
        row("idle wake-ups, no client", ours_wakeups, qt_wakeups, "minimal Qt", "0 /s", "/s")
        row("idle CPU, no client", ours_cpu, qt_cpu, "minimal Qt", "", "%", 3)
        # After the start's one update check, which may wait up to its 5 s limit.
        hidden_wakeups, hidden_cpu = idle("desktop_hidden", settle=7)
        row("idle wake-ups, window hidden, server on", hidden_wakeups, qt_wakeups, "minimal Qt", "0 /s", "/s")
        row("idle CPU, window hidden, server on", hidden_cpu, qt_cpu, "minimal Qt", "", "%", 3)

    headers = ("figure", "quelmar_desktop", "reference", "ratio", "target")
    widths = [max(len(str(cell)) for cell in column) for column in zip(headers, *rows)]
    for line in [headers, tuple("-" * width for width in widths), *rows]:
        print(" | ".join(str(cell).ljust(width) for cell, width in zip(line, widths)))


if __name__ == "__main__":
    sys.exit(main())
