#!/usr/bin/env bash
# Instructions a match of the simulator, by callgrind: a run of MATCHES matches (default 40)
# less a run of none (the program's start), divided by MATCHES. Unlike a rate, the figure does
# not move with the machine's load, so it shows what a change to the code did.
#   bench/sim_instructions.sh [BINARY=build/emberkin-sim] [MATCHES=40]
set -euo pipefail
HERE="$(cd "$(dirname "$0")/.." && pwd)"
SIM="${1:-$HERE/build/emberkin-sim}"; MATCHES="${2:-40}"
command -v valgrind >/dev/null || { echo "sim_instructions: valgrind is not installed" >&2; exit 1; }
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
total() {
  valgrind --tool=callgrind --callgrind-out-file="$work/$1.out" "$SIM" --matches "$1" --seed 1 --jobs 1 >/dev/null 2>&1
  callgrind_annotate "$work/$1.out" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}'
}
some="$(total "$MATCHES")"; none="$(total 0)"
python3 -c "print('%.3f M instructions a match (%d matches, seed 1)' % (($some - $none) / $MATCHES / 1e6, $MATCHES))"
