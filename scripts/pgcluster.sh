#!/usr/bin/env bash
# Starts and stops a PostgreSQL 15 cluster of our own, for the tests and the demo.
#
#   pgcluster.sh start DIR [--fast]   start (creating it first) the cluster in DIR; reuses it
#   pgcluster.sh stop DIR             stop it
#   pgcluster.sh restart DIR [SECS]   stop and start it again on the same port, SECS seconds
#                                     later (default 0)
#   pgcluster.sh start-temp ENVFILE   a throwaway cluster in a new folder under /tmp
#   pgcluster.sh stop-temp ENVFILE    stop the throwaway cluster and remove its folder
#
# DIR/cluster.env (and ENVFILE) hold PGPORT, PGSOCKETDIR, PGSUPERUSER and CLUSTER_DIR. The server
# listens on 127.0.0.1 only; the superuser reaches it through the socket folder alone.
# PostgreSQL refuses to run as root: then the server runs as the user "postgres".
set -euo pipefail

pgbin=${JYR_PG_BIN:-/usr/lib/postgresql/15/bin}
[ -x "$pgbin/pg_ctl" ] || { echo "pgcluster: no PostgreSQL 15 server in $pgbin" >&2; exit 1; }

as_server_user() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

server_user() {
    if [ "$(id -u)" = 0 ]; then echo postgres; else id -un; fi
}

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

write_env() {
    local dir=$1 port=$2 target=$3
    umask 077
    cat >"$target" <<ENV
CLUSTER_DIR=$dir
PGPORT=$port
PGSOCKETDIR=$dir/socket
PGSUPERUSER=postgres
ENV
}

start_cluster() {
    local dir=$1 fast=${2:-}
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    if [ "$(id -u)" = 0 ]; then
        chown postgres: "$dir"
        if ! runuser -u postgres -- test -w "$dir"; then
            echo "pgcluster: the user postgres cannot reach $dir (a parent folder is closed to it)" >&2
            exit 1
        fi
    fi
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        as_server_user "$pgbin/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
            --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log"
        as_server_user mkdir -p "$dir/socket"
    fi
    if as_server_user "$pgbin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
        return 0
    fi
    local options="-c listen_addresses=127.0.0.1 -k $dir/socket"
    if [ "$fast" = --fast ]; then
        options="$options -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    fi
    local port attempt
    if [ -f "$dir/port" ]; then
        port=$(cat "$dir/port")
        as_server_user "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
            -o "-p $port $options" start >/dev/null
    else
        for attempt in $(seq 1 30); do
            port=$(( 20000 + (RANDOM * 32768 + RANDOM) % 30000 ))
            port_in_use "$port" && continue
            if as_server_user "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
                -o "-p $port $options" start >/dev/null; then
                break
            fi
            port=""
        done
        [ -n "$port" ] || { echo "pgcluster: could not start a server (see $dir/server.log)" >&2; exit 1; }
        echo "$port" >"$dir/port"
    fi
    write_env "$dir" "$port" "$dir/cluster.env"
    chmod 644 "$dir/cluster.env"
}

stop_cluster() {
    local dir=$1
    [ -f "$dir/data/PG_VERSION" ] || return 0
    as_server_user "$pgbin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
}

case "${1:-}" in
start)
    start_cluster "$2" "${3:-}"
    ;;
stop)
    stop_cluster "$2"
    ;;
restart)
    dir=$(cd "$2" && pwd)
    fast=""
    grep -q fsync=off "$dir/data/postmaster.opts" 2>/dev/null && fast=--fast
    stop_cluster "$dir"
    sleep "${3:-0}"
    start_cluster "$dir" "$fast"
    ;;
start-temp)
    envfile=$2
    dir=$(mktemp -d /tmp/jyr-pg.XXXXXX)
    chmod 755 "$dir"
    start_cluster "$dir" --fast
    cp "$dir/cluster.env" "$envfile"
    ;;
stop-temp)
    envfile=$2
    [ -f "$envfile" ] || exit 0
    dir=$(sed -n 's/^CLUSTER_DIR=//p' "$envfile")
    case "$dir" in
    /tmp/jyr-pg.*) stop_cluster "$dir"; rm -rf "$dir" ;;
    esac
    rm -f "$envfile"
    ;;
*)
    sed -n '2,14p' "$0" >&2
    exit 2
    ;;
esac
