#!/usr/bin/env python3
"""Two game programs search for a human opponent on one relay, their searches started 0 to 2 s
apart (spread evenly over the trials); each trial counts as met when both are in one human match
well before the 25 s fall-back to the disguised bot match. Everything runs on loopback: a relay
of its own per trial, headless clients driven through the automation interface in real time.

  python3 bench/search_meeting.py [--build build] [--trials 50] [--step 0.25] [--pause 0.05]

The two programs are stepped together, `--step` virtual seconds a command, `--pause` real seconds
apart, as two players' machines poll at their own moments. Prints one line per trial and a
closing JSON line: trials, met, how many met only after one of them moved to the other's older
room (their searches overlapped and named different rooms), and the seconds from the later
search's start to the match (min/median/max).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


class Game:
    def __init__(self, binary, port, seed, prefs):
        self.p = subprocess.Popen(
            [binary, "--headless", "--seed", str(seed), "--quick-match", "human", "--relay",
             "127.0.0.1:%d" % port, "--prefs", prefs, "--profile-host", "http://127.0.0.1:9",
             "--no-ads"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.lines = []

    def cmd(self, c):
        self.p.stdin.write(json.dumps(c) + "\n")
        self.p.stdin.flush()
        line = self.p.stdout.readline()
        if not line:
            raise RuntimeError("the game ended")
        return json.loads(line)

    def step(self, seconds):
        self.cmd({"cmd": "advance", "seconds": seconds})
        self.lines += [l["text"] for l in self.cmd({"cmd": "log"})["lines"]]

    def in_human_match(self):
        s = self.cmd({"cmd": "state"})["state"]
        return s.get("inMatch", False) and not s.get("singlePlayer", True)

    def rooms(self):
        return [l.split("'")[1] for l in self.lines if l.startswith("in the room '")]

    def stop(self):
        try:
            self.cmd({"cmd": "quit"})
            self.p.wait(timeout=10)
        except Exception:
            self.p.kill()
            self.p.wait()


def relay(binary, folder):
    port_file = os.path.join(folder, "ports")
    p = subprocess.Popen([binary, "--port", "0", "--port-file", port_file, "--threads", "2"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(500):
        if os.path.exists(port_file) and os.path.getsize(port_file) > 0:
            with open(port_file) as f:
                text = f.read().split()
            ports = [t.split("=", 1)[1] for t in text if t.startswith("port=")]
            if ports:
                return p, int(ports[0])
        time.sleep(0.01)
    p.kill()
    raise RuntimeError("the relay did not start")


def trial(build, apart, seed, step, pause):
    with tempfile.TemporaryDirectory() as folder:
        r, port = relay(os.path.join(build, "servers/relay/emberkin-relay"), folder)
        game = os.path.join(build, "emberkin")
        a = b = None
        try:
            a = Game(game, port, seed, os.path.join(folder, "a.sqlite"))
            started = time.monotonic()
            while time.monotonic() - started < apart:
                a.step(step)
                time.sleep(pause)
            b = Game(game, port, seed + 1, os.path.join(folder, "b.sqlite"))
            b_started = time.monotonic()
            met = False
            for _ in range(int(20 / step)):  # 20 s of virtual time for B, more for A
                a.step(step)
                b.step(step)
                time.sleep(pause)
                if a.in_human_match() and b.in_human_match():
                    met = True
                    break
            moved = any("moving there" in l for l in a.lines + b.lines)
            return met, moved, time.monotonic() - b_started, a.rooms(), b.rooms()
        finally:
            for g in (a, b):
                if g:
                    g.stop()
            r.terminate()
            r.wait()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default="build")
    ap.add_argument("--trials", type=int, default=50)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--step", type=float, default=0.25)
    ap.add_argument("--pause", type=float, default=0.05)
    o = ap.parse_args()
    times, met, moved = [], 0, 0
    for k in range(o.trials):
        apart = 2.0 * k / max(1, o.trials - 1)
        ok, mv, took, ra, rb = trial(o.build, apart, o.seed + 2 * k, o.step, o.pause)
        met += ok
        moved += ok and mv
        if ok:
            times.append(took)
        print("trial %d: %.2f s apart, %s in %.2f s; A's rooms %s, B's rooms %s"
              % (k, apart, "met" if ok else "NOT MET", took, ra, rb), flush=True)
    summary = {"trials": o.trials, "met": met, "metAfterAMove": moved}
    if times:
        summary.update({"secondsToMatchMin": round(min(times), 2),
                        "secondsToMatchMedian": round(statistics.median(times), 2),
                        "secondsToMatchMax": round(max(times), 2)})
    print(json.dumps(summary))
    return 0 if met == o.trials else 1


if __name__ == "__main__":
    sys.exit(main())
