#!/usr/bin/env bash
# The simulator's rate on one pinned core, next to a reference program's when one is given:
# ROUNDS runs of each, alternating, then min/median/max of matches (or games) a second.
#   bench/sim_rate.sh [CORE=2] [ROUNDS=3] [REFERENCE_COMMAND]
# REFERENCE_COMMAND is run as given (by bash -c) and must print a JSON line with
# "gamesPerSecond"; emberkin-sim plays 2,000 matches from seed 1 (SIM_ARGS to change that).
set -euo pipefail
CORE="${1:-2}"; ROUNDS="${2:-3}"; REFERENCE="${3:-}"
HERE="$(cd "$(dirname "$0")/.." && pwd)"
SIM="${SIM:-$HERE/build/emberkin-sim}"
SIM_ARGS="${SIM_ARGS:---matches 2000 --seed 1 --jobs 1}"
field() { python3 -c "import json,sys; print(json.loads(sys.stdin.read().strip().splitlines()[-1])['$1'])"; }
ours=(); theirs=()
for _ in $(seq "$ROUNDS"); do
  ours+=("$(taskset -c "$CORE" "$SIM" $SIM_ARGS 2>/dev/null | field matchesPerSecond)")
  if [ -n "$REFERENCE" ]; then
    theirs+=("$(taskset -c "$CORE" bash -c "$REFERENCE" 2>/dev/null | field gamesPerSecond)")
  fi
done
summary() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {printf "%.1f / %.1f / %.1f", v[1], v[int((NR+1)/2)], v[NR]}'; }
echo "emberkin-sim  matches/s min/median/max: $(summary "${ours[@]}")  (core $CORE, $ROUNDS runs)"
if [ -n "$REFERENCE" ]; then
  echo "reference     games/s   min/median/max: $(summary "${theirs[@]}")"
  python3 -c "import statistics as s; o=[float(x) for x in '${ours[*]}'.split()]; t=[float(x) for x in '${theirs[*]}'.split()]; print('ratio of medians: %.2f' % (s.median(o)/s.median(t)))"
fi
