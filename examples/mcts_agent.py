#!/usr/bin/env python3
"""A small Monte Carlo tree search agent on the Python environment: side A of bot matches.

At each of its choices it grows a search tree from the match as it stands: each node holds a
copy of the match (`clone()`) after the actions that lead to it. An iteration walks down by the
UCB1 rule, tries one untried action on a copy, and plays the copy on with a quick rollout
policy (a random move, ending the turn only when no move is left or one time in twenty) for up
to `--depth` actions; the result is the winner's reward or, for a match still running, the difference of
the gods' health. The most visited action is taken. The bot's turns are part of the match the
copies run, so every node is a choice of side A's.

    PYTHONPATH=build/python python3 examples/mcts_agent.py --matches 10 --seed 1 --iterations 80
"""
import argparse
import json
import math
import random
import time

import emberkin_env

END_TURN = emberkin_env.END_TURN


def rollout_action(env, rng):
    """A player that spends its turn: any move before the end of the turn, mostly."""
    actions = env.legal_actions()
    moves = [a for a in actions if a != END_TURN]
    if not moves or rng.random() < 0.05:
        return END_TURN if END_TURN in actions else rng.choice(actions)
    return rng.choice(moves)


def value(env):
    """Side A's view of a match: the reward once it ended, else the gods' health apart."""
    if env.done:
        return env.reward("A")
    sides = env.observation("A")["sides"]
    gods = [sides[s]["god"] if isinstance(sides[s]["god"], int) else 0 for s in ("A", "B")]
    return max(-1.0, min(1.0, (gods[0] - gods[1]) / 30.0))


class Node:
    def __init__(self, env, parent=None, action=None):
        self.env, self.parent, self.action = env, parent, action
        self.children = []
        self.untried = [] if env.done else list(env.legal_actions())
        self.visits, self.total = 0, 0.0

    def ucb_child(self, c=1.4):
        log_n = math.log(self.visits)
        return max(self.children,
                   key=lambda ch: ch.total / ch.visits + c * math.sqrt(log_n / ch.visits))


def search(env, iterations, depth, rng):
    root = Node(env.clone())
    if len(root.untried) == 1:
        return root.untried[0]
    for _ in range(iterations):
        node = root
        while not node.untried and node.children:
            node = node.ucb_child()
        if node.untried:
            action = node.untried.pop(rng.randrange(len(node.untried)))
            child_env = node.env.clone()
            child_env.step(action)
            child = Node(child_env, node, action)
            node.children.append(child)
            node = child
        sim = node.env.clone() if not node.env.done else node.env
        for _ in range(depth):
            if sim.done:
                break
            sim.step(rollout_action(sim, rng))
        result = value(sim)
        while node is not None:
            node.visits += 1
            node.total += result
            node = node.parent
    return max(root.children, key=lambda ch: ch.visits).action


def play(seed, iterations, depth, rng):
    env = emberkin_env.Match(seed)
    while not env.done:
        env.step(search(env, iterations, depth, rng))
    return env


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--matches", type=int, default=10)
    parser.add_argument("--seed", type=int, default=1, help="seed of the first match")
    parser.add_argument("--iterations", type=int, default=80, help="tree iterations a choice")
    parser.add_argument("--depth", type=int, default=200, help="rollout actions an iteration")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    wins = 0
    started = time.perf_counter()
    for i in range(args.matches):
        env = play(args.seed + i, args.iterations, args.depth, rng)
        wins += env.winner == "A"
        print(json.dumps({"seed": args.seed + i, "winner": env.winner, "steps": env.steps}),
              flush=True)
    print(json.dumps({"matches": args.matches, "winsA": wins,
                      "seconds": round(time.perf_counter() - started, 1)}))


if __name__ == "__main__":
    main()
