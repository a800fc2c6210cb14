#!/usr/bin/env bash
# The world's hall's figures on this machine, for docs/hall-server.md: the check alone on 1 to all
# cores, then a Release zumbrax-hall on its own PostgreSQL cluster (scripts/hall-server.sh) under
# bench/hall_load on loopback: games ranked a second at full load and p50/p99 at half of it, hall
# reads a second, CPU per check and database bytes per game. Bounded: every run stops by itself.
#   bash bench/hall_bench.sh [GAMES] [SETTING=VALUE...]
# GAMES: distinct games per load run (default 2000); settings are the server's, after the bench's own.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
games=${1:-2000}
shift || true
build=$root/build-hall-bench
work=$build/run
bash scripts/setup.sh server
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZUMBRAX_TESTS=ON -DZUMBRAX_BENCH=ON >/dev/null
cmake --build "$build" --target zumbrax-hall hall_load bench_hall_check hall_games >/dev/null
bin=$build/bin

echo "== the check alone, three-minute games, in process"
"$bin/bench_hall_check" --benchmark_counters_tabular=true 2>/dev/null | grep -E "^(HallCheck|Benchmark)"

rm -rf "$work"
mkdir -p "$work/full" "$work/half"
mkdir -p "$work/all"
"$bin/hall_games" mix "$work/all" $((2 * games))
i=0
for f in "$work"/all/*; do
  if [ $((i % 2)) -eq 0 ]; then mv "$f" "$work/full/"; else mv "$f" "$work/half/"; fi
  i=$((i + 1))
done

# The server: limits out of the way of one loopback address, tickets back in time for the run.
bash scripts/hall-server.sh --dir "$work/hall" --server "$bin/zumbrax-hall" -- test_clock=on \
  address_rate=1000000 address_burst=1000000 key_rate=1000000 key_burst=1000000 io_threads=4 \
  db_connections=48 check_queue=4096 max_connections=8192 "$@" >"$work/server.out" 2>"$work/server.log" &
script=$!
stop() { kill -TERM $script 2>/dev/null || true; wait $script 2>/dev/null || true; }
trap stop EXIT
for _ in $(seq 300); do grep -q '^port ' "$work/server.out" 2>/dev/null && break; sleep 0.2; done
port=$(sed -n 's/^port //p' "$work/server.out")
[ -n "$port" ] || { cat "$work/server.log" >&2; exit 1; }
metric() { curl -s "http://127.0.0.1:$port/v1/metrics" | sed -n "s/^$1 //p"; }
psql_hall() { runuser -u postgres -- psql -h "$work/hall/sockets" -U hall -d hall -qtAc "$1" 2>/dev/null ||
  psql -h "$work/hall/sockets" -U hall -d hall -qtAc "$1"; }
mazes=$(curl -s "http://127.0.0.1:$port/v1/health" | python3 -c 'import json,sys; print(json.load(sys.stdin)["mazes"])')

echo "== games sent as fast as 64 clients can (closed loop)"
full=$("$bin/hall_load" submit "$port" "$work/full" --clients 64 --seconds 60 --players "$games")
echo "$full"
rate=$(echo "$full" | python3 -c 'import json,sys; print(max(1, json.load(sys.stdin)["ok_per_second"] / 2))')
echo "== games at half that rate ($rate a second), latency from each game's due time"
"$bin/hall_load" submit "$port" "$work/half" --clients 64 --rate "$rate" --seconds 60 --players "$games"
checks=$(metric zumbrax_hall_checks_total)
micros=$(metric zumbrax_hall_check_cpu_microseconds_total)
echo "== CPU per check: $((micros / (checks > 0 ? checks : 1))) us over $checks checks (the worker thread's CPU time)"
ps -o cputime=,etimes= -p "$(pgrep -P $script -x zumbrax-hall | head -n 1)" 2>/dev/null | sed 's/^/server cpu time, seconds up: /' || true

echo "== hall reads as fast as 64 clients can, 10 s (pages a second old at most)"
"$bin/hall_load" read "$port" "$mazes" --clients 64 --seconds 10
echo "== hall reads at 10,000 a second, 10 s"
"$bin/hall_load" read "$port" "$mazes" --clients 64 --rate 10000 --seconds 10
echo "== players' own best and rank, as fast as 64 clients can, 10 s (never cached: each a database read)"
"$bin/hall_load" players "$port" "$mazes" --clients 64 --seconds 10 --players "$games"

rows=$(psql_hall "SELECT count(*) FROM entries")
bytes=$(psql_hall "SELECT pg_total_relation_size('entries') + pg_total_relation_size('replays') + pg_total_relation_size('players')")
replays=$(psql_hall "SELECT sum(length(body)) FROM replays")
echo "== database: $rows games, $bytes bytes in tables and indexes ($((bytes / (rows > 0 ? rows : 1))) a game; replay files $((replays / (rows > 0 ? rows : 1))) bytes a game)"
