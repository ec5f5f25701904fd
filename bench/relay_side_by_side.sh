#!/usr/bin/env bash
# Closed loop side by side: emberkin-relay and the stock Colyseus relay (the measurement peer in
# ../shared/peers/colyseus, run from a copy), each relay on the same cores (RELAY_CPUS), each load
# generator on cores of its own (LOAD_CPUS), alternating per room count, ROUNDS times. Prints one
# JSON line per run, tagged "ours" or "peer"; both carry the relay's and the generator's CPU.
# Usage: bench/relay_side_by_side.sh [ROOMS="10 100 1000 5000"] [SECONDS_PER_RUN=5] [ROUNDS=1]
# Knobs: RELAY_CPUS=12-14 LOAD_CPUS=9-11 PEER=../shared/peers/colyseus BUILD=build
set -euo pipefail
cd "$(dirname "$0")/.."
ROOMS="${1:-10 100 1000 5000}"
D="${2:-5}"
ROUNDS="${3:-1}"
RELAY_CPUS="${RELAY_CPUS:-12-14}"
LOAD_CPUS="${LOAD_CPUS:-9-11}"
PEER="${PEER:-../shared/peers/colyseus}"
BUILD="${BUILD:-build}"
threads=$(( $(taskset -c "$RELAY_CPUS" nproc) ))
load_threads=$(( $(taskset -c "$LOAD_CPUS" nproc) ))

work=$(mktemp -d -t relay-side-XXXXXX)
server=""
cleanup() {
  if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then kill -TERM "$server"; wait "$server" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$PEER" "$work/peer"
(cd "$work/peer" && npm ci --no-audit --no-fund >/dev/null 2>&1)

ours() {
  "$BUILD/bench_relay_load" --rooms "$1" --seconds "$D" --idle 0 --relay-threads "$threads" \
    --relay-cpus "$RELAY_CPUS" --load-cpus "$LOAD_CPUS" --threads "$load_threads" |
    sed 's/^{/{"relay":"ours",/'
}

peer() {
  local port log
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  log="$work/server.log"
  (cd "$work/peer" && PORT="$port" exec taskset -c "$RELAY_CPUS" node server.js >"$log" 2>&1) &
  server=$!
  for _ in $(seq 1 100); do grep -q '"listening"' "$log" 2>/dev/null && break; sleep 0.1; done
  (cd "$work/peer" && SERVER_PID="$server" PORT="$port" R="$1" D="$D" WORKERS="$load_threads" \
    timeout $((D + 200))s taskset -c "$LOAD_CPUS" node load.js) | sed 's/^{/{"relay":"peer",/'
  kill -TERM "$server"
  wait "$server" || true
  server=""
}

for _ in $(seq 1 "$ROUNDS"); do
  for r in $ROOMS; do
    ours "$r"
    peer "$r"
  done
done
