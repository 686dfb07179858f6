#!/usr/bin/env bash
# Starts the demo: its own PostgreSQL cluster and Documents folder under .demo/ of the checkout,
# the reference database with demo data, and the client with a ready connection profile.
#
#   demo.sh PATH-TO-JYR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jyr=$1
demo=$top/.demo
database=jyr_demo

mkdir -p "$demo/config/jyr" "$demo/Documents" "$demo/cache" "$demo/data" "$demo/state"
"$top/scripts/pgcluster.sh" start "$demo/pg"
# shellcheck disable=SC1091
. "$demo/pg/cluster.env"
export PGHOST=$PGSOCKETDIR PGPORT PGUSER=$PGSUPERUSER PGDATABASE=postgres

# The service account's password: made up once, kept in the demo's own settings file.
conf=$demo/config/jyr/jyr.conf
if [ ! -f "$conf" ]; then
    (
        umask 077
        password=$(head -c 24 /dev/urandom | base64 | tr -dc 'a-z' | head -c 12)
        printf '[database]\nserver=127.0.0.1\nservice_password=%s\n' "$password" >"$conf"
    )
fi
JYR_SERVICE_PASSWORD=$(sed -n 's/^service_password=//p' "$conf")
export JYR_SERVICE_PASSWORD

if ! psql -Atc "select 1 from pg_database where datname = '$database'" | grep -q 1; then
    echo "demo: creating the demo database (a minute at most)"
    createdb "$database"
    psql -q -v ON_ERROR_STOP=1 -d "$database" -f "$top/sql/schema.sql" >/dev/null
    psql -q -v ON_ERROR_STOP=1 -v scale=1 -d "$database" -f "$top/sql/demo_data.sql" >/dev/null
fi
psql -q -v ON_ERROR_STOP=1 -d "$database" -f "$top/sql/set_service_password.sql" >/dev/null
unset JYR_SERVICE_PASSWORD

# The demo's own desktop folders, so that the client writes nowhere else.
export XDG_CONFIG_HOME=$demo/config XDG_CACHE_HOME=$demo/cache XDG_DATA_HOME=$demo/data \
    XDG_STATE_HOME=$demo/state
printf 'XDG_DOCUMENTS_DIR="%s"\n' "$demo/Documents" >"$demo/config/user-dirs.dirs"

profiles=$demo/Documents/conectareJYR.xml
if [ ! -f "$profiles" ]; then
    "$jyr" profile-add --output "$profiles" --ip 127.0.0.1 --port "$PGPORT" \
        --database "$database" --user demo
fi
unset PGHOST PGPORT PGUSER PGDATABASE

cat <<TEXT
demo: the database server runs from $demo/pg (port $(cat "$demo/pg/port")); stop it with
      scripts/pgcluster.sh stop .demo/pg
demo: the client's Documents folder is $demo/Documents
demo: press "LogIn", type the password demo123 and press "Conectare" (operator "demo",
      the profile is ready; a second operator is "ana" with the password ana456)
TEXT
exec "$jyr"
