#!/usr/bin/env python3
"""A random agent on the Python environment: side A of bot matches, a random legal action each
step, in this process (no game program to start). Prints one JSON line a match and, at the end,
the wins and the steps a second.

    PYTHONPATH=build/python python3 examples/env_random_agent.py --matches 20 --seed 1
"""
import argparse
import json
import random
import time

import emberkin_env


def play(seed, rng):
    env = emberkin_env.Match(seed)
    while not env.done:
        env.step(rng.choice(env.legal_actions()))
    return env


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--matches", type=int, default=10)
    parser.add_argument("--seed", type=int, default=1, help="seed of the first match")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    wins = steps = 0
    started = time.perf_counter()
    for i in range(args.matches):
        env = play(args.seed + i, rng)
        wins += env.winner == "A"
        steps += env.steps
        print(json.dumps({"seed": args.seed + i, "winner": env.winner, "steps": env.steps,
                          "reward": env.reward("A")}))
    seconds = time.perf_counter() - started
    print(json.dumps({"matches": args.matches, "winsA": wins, "steps": steps,
                      "stepsPerSecond": round(steps / seconds) if seconds else None}))


if __name__ == "__main__":
    main()
