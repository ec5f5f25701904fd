#!/usr/bin/env python3
"""A random agent: plays side A of a bot match with random legal moves.

It starts `emberkin --headless` straight into a bot match, and on each of its turns asks the
automation interface for the legal moves ({"cmd":"moves"}), makes one of them at random by the
drag or tap the list gives, and lets the board settle; during the bot's turns it only lets time
pass. At the end it prints one JSON line: the winner, the rounds and the moves it made.

Only the standard library is used:  python3 examples/random_agent.py --binary build/emberkin
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile


class Game:
    """The game process and its automation interface: one JSON line each way."""

    def __init__(self, binary, seed, prefs, save_replay=None):
        command = [binary, "--headless", "--seed", str(seed), "--quick-match", "bot",
                   "--prefs", prefs, "--profile-host", "http://127.0.0.1:9", "--no-ads"]
        if save_replay:
            command += ["--save-replay", save_replay]
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True)

    def send(self, **command):
        self.proc.stdin.write(json.dumps(command) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError("the game closed its output")
        reply = json.loads(line)
        if not reply.get("ok"):
            raise RuntimeError(f"{command['cmd']} failed: {reply.get('error')}")
        return reply

    def close(self):
        try:
            self.send(cmd="quit")
        except (RuntimeError, BrokenPipeError):
            pass
        self.proc.stdin.close()
        self.proc.wait(timeout=30)


def play(game, rng, max_seconds, end_turn_weight):
    game.send(cmd="advance", seconds=12)  # the set-up and the opening deal
    made = 0
    played = 12.0
    while played < max_seconds:
        state = game.send(cmd="state")["state"]
        if state["ended"]:
            return state, made
        listed = game.send(cmd="moves")
        if not listed["myTurn"] or not listed["moves"]:
            game.send(cmd="advance", seconds=1)
            played += 1
            continue
        moves = listed["moves"]
        # Ending the turn is one move among the others, weighed down so that turns get played.
        weights = [end_turn_weight if m["effect"] == "endTurn" else 1.0 for m in moves]
        move = rng.choices(moves, weights=weights)[0]
        if move["kind"] == "tap":
            game.send(cmd="tap", path=move["path"])
        else:
            game.send(cmd="drag", **{"from": move["from"], "to": move["to"]})
        made += 1
        game.send(cmd="advance", seconds=1.6)  # the move's run, hit and death play out
        played += 1.6
    return game.send(cmd="state")["state"], made


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default="build/emberkin", help="the emberkin program")
    parser.add_argument("--seed", type=int, default=1, help="seed of the game and of the agent")
    parser.add_argument("--max-seconds", type=float, default=3 * 3600,
                        help="virtual seconds after which the match is given up")
    parser.add_argument("--end-turn-weight", type=float, default=0.2,
                        help="how likely ending the turn is beside one other move")
    parser.add_argument("--save-replay", metavar="FILE",
                        help="save the match as a replay (play it with emberkin --replay FILE)")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    with tempfile.TemporaryDirectory() as folder:
        game = Game(args.binary, args.seed, os.path.join(folder, "prefs.sqlite"),
                    args.save_replay)
        try:
            state, made = play(game, rng, args.max_seconds, args.end_turn_weight)
        finally:
            game.close()
    print(json.dumps({"ended": state["ended"], "winner": state["winner"],
                      "rounds": state["round"], "moves": made}))
    return 0 if state["ended"] else 1


if __name__ == "__main__":
    sys.exit(main())
