#!/usr/bin/env bash
# Runs the world's hall of fame locally, for trying it: a PostgreSQL cluster of its own in a folder
# (build-hall/ unless --dir says), and zumbrax-hall on it, on the port it prints. Ctrl+C or
# SIGTERM stops both. As root, PostgreSQL runs as Debian's postgres user, since it refuses root.
#   bash scripts/hall-server.sh [--dir DIR] [--port N] [--server PROGRAM] [-- SETTING=VALUE...]
# Settings after -- are zumbrax-hall's (port=0, test_clock=on, ...), given as its environment.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=$root/build-hall
port=0
server=
settings=()
while [ $# -gt 0 ]; do
  case $1 in
    --dir) dir=$(realpath -m "$2"); shift 2 ;;
    --port) port=$2; shift 2 ;;
    --server) server=$(realpath "$2"); shift 2 ;;
    --) shift; settings=("$@"); break ;;
    *) echo "usage: hall-server.sh [--dir DIR] [--port N] [--server PROGRAM] [-- SETTING=VALUE...]" >&2; exit 2 ;;
  esac
done

bash scripts/setup.sh server
if [ -z "$server" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target zumbrax-hall >/dev/null
  server=$root/build/bin/zumbrax-hall
fi

pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
mkdir -p "$dir"
as_db=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres: "$dir"
  as_db=(runuser -u postgres --)
fi
data=$dir/data
sockets=$dir/sockets
"${as_db[@]}" mkdir -p "$sockets"
if [ ! -f "$data/PG_VERSION" ]; then
  "${as_db[@]}" "$pgbin/initdb" -D "$data" -U hall -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
  # Only the folder's socket: nothing on the network, no clash with another cluster's port.
  printf "listen_addresses = ''\nunix_socket_directories = '%s'\n" "$sockets" | "${as_db[@]}" tee -a "$data/postgresql.conf" >/dev/null
fi
"${as_db[@]}" "$pgbin/pg_ctl" -D "$data" -l "$dir/postgres.log" -w -s start
stop_db() { "${as_db[@]}" "$pgbin/pg_ctl" -D "$data" -m fast -w -s stop || true; }
trap stop_db EXIT
"${as_db[@]}" "$pgbin/psql" -h "$sockets" -U hall -d postgres -qtAc "SELECT 1 FROM pg_database WHERE datname = 'hall'" |
  grep -q 1 || "${as_db[@]}" "$pgbin/createdb" -h "$sockets" -U hall hall

echo "PostgreSQL: $data (socket in $sockets); zumbrax-hall: $server" >&2
env_settings=()
for s in "${settings[@]}"; do
  key=${s%%=*}
  env_settings+=("ZUMBRAX_HALL_${key^^}=${s#*=}")
done
# The server in the foreground; a signal to this script is passed on to it, and the drain waited for.
env ZUMBRAX_HALL_DATABASE="host=$sockets user=hall dbname=hall" ZUMBRAX_HALL_PORT="$port" \
  "${env_settings[@]}" "$server" &
pid=$!
trap 'kill -TERM $pid 2>/dev/null || true' TERM INT
status=0
wait $pid || status=$?
# wait returns early when a trapped signal arrives; then wait for the server's drain.
if kill -0 $pid 2>/dev/null; then wait $pid || status=$?; fi
exit $status
