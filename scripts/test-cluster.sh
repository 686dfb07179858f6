#!/usr/bin/env bash
# The throwaway server of a test run (the CTest fixture "pg").
#
#   test-cluster.sh setup ENVFILE     start it, set the service account's password, and build the
#                                     template databases jyr_tpl_schema (the reference schema) and
#                                     jyr_tpl_demo (the schema with the default demo data)
#   test-cluster.sh cleanup ENVFILE   stop it and remove it
#
# ENVFILE receives the cluster's facts and JYR_SERVICE_PASSWORD, a password made up for this run
# only; the file is readable by its owner alone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sqldir=$(cd "$here/../sql" && pwd)

case "${1:-}" in
setup)
    envfile=$2
    "$here/pgcluster.sh" stop-temp "$envfile"
    "$here/pgcluster.sh" start-temp "$envfile"
    # shellcheck disable=SC1090
    . "$envfile"
    export PGHOST=$PGSOCKETDIR PGPORT PGUSER=$PGSUPERUSER PGDATABASE=postgres
    JYR_SERVICE_PASSWORD=$(head -c 24 /dev/urandom | base64 | tr -dc 'a-zA-Z0-9' | head -c 24)
    export JYR_SERVICE_PASSWORD
    psql -q -v ON_ERROR_STOP=1 <<'SQL'
\getenv service_password JYR_SERVICE_PASSWORD
select 'create role jyr login' where not exists (select 1 from pg_roles where rolname = 'jyr')
\gexec
alter role jyr login password :'service_password';
SQL
    echo "JYR_SERVICE_PASSWORD=$JYR_SERVICE_PASSWORD" >>"$envfile"
    if [ -f "$sqldir/schema.sql" ]; then
        createdb jyr_tpl_schema
        psql -q -v ON_ERROR_STOP=1 -d jyr_tpl_schema -f "$sqldir/schema.sql" >/dev/null
        createdb jyr_tpl_demo -T jyr_tpl_schema
        if [ -f "$sqldir/demo_data.sql" ]; then
            psql -q -v ON_ERROR_STOP=1 -v scale=1 -d jyr_tpl_demo -f "$sqldir/demo_data.sql" >/dev/null
        fi
    fi
    ;;
cleanup)
    "$here/pgcluster.sh" stop-temp "$2"
    ;;
*)
    sed -n '2,11p' "$0" >&2
    exit 2
    ;;
esac
