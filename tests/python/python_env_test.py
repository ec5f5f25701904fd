"""The Python environment emberkin_env: every legal action is accepted and none is missing (the
list is checked against the game's own `moves` command on the same board, restored from the
environment's snapshot into `emberkin --headless`), a clone plays apart from its original, and an
observation hides what its player cannot see."""
import json
import os
import random
import subprocess

import pytest

import emberkin_env as ee

BINARY = os.environ.get("EMBERKIN_BINARY", "build/emberkin")

# Boards met by random play: (seed, actions taken first).
BOARDS = [(1, 0), (2, 3), (3, 7), (4, 12), (5, 18), (6, 24), (7, 30), (9, 28)]


def played(seed, steps):
    """A match after `steps` random actions, ending the turn only when nothing else is left
    or one time in six, so that the battlefields fill."""
    env = ee.Match(seed)
    rng = random.Random(seed)
    while not env.done and env.steps < steps:
        actions = env.legal_actions()
        moves = [a for a in actions if a != ee.END_TURN]
        env.step(rng.choice(moves) if moves and rng.random() > 1 / 6 else rng.choice(actions))
    return env


class Headless:
    """The real game program on the automation interface."""

    def __init__(self, folder):
        # A store of its own and a profile host that answers nothing: the match comes from the
        # snapshots it is given.
        self.p = subprocess.Popen([BINARY, "--headless", "--prefs", str(folder / "prefs.db"),
                                   "--profile-host", "http://127.0.0.1:9", "--no-ads"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def send(self, cmd):
        self.p.stdin.write(json.dumps(cmd) + "\n")
        self.p.stdin.flush()
        return json.loads(self.p.stdout.readline())

    def close(self):
        self.send({"cmd": "quit"})
        self.p.wait(timeout=30)


@pytest.fixture(scope="module")
def game(tmp_path_factory):
    g = Headless(tmp_path_factory.mktemp("game"))
    yield g
    g.close()


@pytest.mark.parametrize("seed,steps", BOARDS)
def test_the_actions_are_exactly_the_games_legal_moves(game, seed, steps):
    env = played(seed, steps)
    assert not env.done
    reply = game.send({"cmd": "restore", "snapshot": json.loads(env.snapshot())})
    assert reply["ok"], reply
    moves = game.send({"cmd": "moves"})["moves"]
    listed = {(m["from"], m["to"]) if m["kind"] == "drag" else ("", m["path"]) for m in moves}
    numbered = set()
    for a in env.legal_actions():
        d = env.describe(a)
        numbered.add((d["from"], d["to"]))
    assert numbered == listed
    mask = env.action_mask()
    assert len(mask) == ee.NUM_ACTIONS
    assert [a for a, legal in enumerate(mask) if legal] == env.legal_actions()


@pytest.mark.parametrize("seed,steps", BOARDS[:4])
def test_every_legal_action_is_accepted_and_others_are_refused(seed, steps):
    env = played(seed, steps)
    before = env.observation("A")
    for a in env.legal_actions():
        c = env.clone()
        c.step(a)
        assert c.steps == env.steps + 1
    illegal = next(a for a in range(ee.NUM_ACTIONS) if not env.action_mask()[a])
    with pytest.raises(ee.IllegalAction):
        env.step(illegal)
    with pytest.raises(ValueError):
        env.step(ee.NUM_ACTIONS + 5)
    assert env.observation("A") == before


def test_a_clone_plays_apart_from_its_original_and_alike_for_the_same_actions():
    env = played(11, 10)
    before = (env.observation("A"), env.observation_vector("B"), env.time)
    c = env.clone()
    rng = random.Random(5)
    taken = []
    while not c.done and len(taken) < 25:
        a = rng.choice(c.legal_actions())
        taken.append(a)
        c.step(a)
    assert (env.observation("A"), env.observation_vector("B"), env.time) == before
    for a in taken:
        env.step(a)
    assert env.observation("A") == c.observation("A")
    assert env.snapshot() == c.snapshot()
    assert (env.done, env.winner) == (c.done, c.winner)


def test_an_observation_hides_the_other_hand_and_both_piles():
    env = played(12, 4)
    a, b = env.observation("A"), env.observation("B")
    for view, own, other in ((a, "A", "B"), (b, "B", "A")):
        assert view["viewer"] == own
        assert all(c is None or "name" in c for c in view["sides"][own]["hand"])
        hidden = [c for c in view["sides"][other]["hand"] if c is not None]
        assert hidden and all(c == {"faceDown": True} for c in hidden)
        assert view["sides"][own]["deckCount"] == view["sides"][other]["deckCount"] == 12
        assert "deck" not in view["sides"][own]
    # A's numbers hold nothing of B's hand but which slots are full.
    vector = env.observation_vector("A")
    assert len(vector) == ee.OBSERVATION_LENGTH == len(env.observation_vector("B"))
    side = 6 + 6 * 7 + 8 * 5
    other_hand = vector[4 + side + 6: 4 + side + 6 + 6 * 7]
    for slot in range(6):
        present, face_up, *numbers = other_hand[slot * 7:(slot + 1) * 7]
        assert face_up == 0 and all(n == 0 for n in numbers)


def test_a_match_runs_to_its_end_with_a_winner_and_rewards():
    env = played(13, 10_000)
    assert env.done and env.winner in ("A", "B")
    assert env.reward(env.winner) == 1
    assert env.reward("B" if env.winner == "A" else "A") == -1
    assert env.legal_actions() == []


def test_two_outside_agents_play_each_other_in_one_process():
    duel = ee.Duel(21)
    rng = random.Random(21)
    sides = set()
    while not duel.done and duel.steps < 3000:
        sides.add(duel.to_move)
        assert duel.observation(duel.to_move)["myTurn"]
        duel.step(rng.choice(duel.legal_actions()))
    assert sides == {"A", "B"}
    assert duel.done and duel.winner in ("A", "B") and duel.to_move is None
    assert duel.reward(duel.winner) == 1


SIM = os.environ.get("EMBERKIN_SIM_BINARY", "build/emberkin-sim")

POLICY = """
import random
rng = random.Random(1)
seen = set()
def choose(observation, actions, side):
    seen.add(side)
    # The player's own view: the opponent's hand is backs only.
    other = "B" if side == "A" else "A"
    assert all(c is None or c == {"faceDown": True} for c in observation["sides"][other]["hand"])
    moves = [a for a in actions if a != 420]
    return rng.choice(moves) if moves and rng.random() > 0.2 else rng.choice(actions)
"""


@pytest.mark.parametrize("sides", [["--python-a"], ["--python-b"], ["--python-a", "--python-b"]])
def test_the_simulator_plays_python_policies_on_either_side(tmp_path, sides):
    policy = tmp_path / "policy.py"
    policy.write_text(POLICY)
    args = [SIM, "--matches", "12", "--seed", "1"]
    for flag in sides:
        args += [flag, str(policy)]
    done = subprocess.run(args, capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stdout + done.stderr
    line = json.loads(done.stdout)
    assert line["matches"] == 12 and line["errors"] == 0
    assert line["winsA"] + line["winsB"] == 12 and line["steps"] > 12


@pytest.mark.parametrize("text,status,why", [
    ("def choose(o, actions, side):\n    return 9999\n", 1, "is not legal now"),
    ("x = 1\n", 2, "defines no choose"),
    ("def choose(o, actions, side):\n    raise KeyError('broken')\n", 2, "broken"),
])
def test_a_failing_policy_is_reported(tmp_path, text, status, why):
    policy = tmp_path / "policy.py"
    policy.write_text(text)
    done = subprocess.run([SIM, "--matches", "2", "--python-a", str(policy)],
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == status
    assert why in done.stdout + done.stderr
