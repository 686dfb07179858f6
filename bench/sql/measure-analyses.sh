#!/usr/bin/env bash
# Server time of every analysis's query text on the big month, on the reference database as it
# was at a git revision ("before") and as it is in this checkout ("after"), next to the floor: a
# COPY of a plain table holding the same result. Each query is `COPY (query text) TO STDOUT`
# into /dev/null, run by the service role (so with its settings) after the reporting period row
# was written as the client writes it; before, after and floor take turns, and each figure is
# the median of the rounds.
#
#     bench/sql/measure-analyses.sh [-r REVISION] [-n BIG_ROWS] [-k ROUNDS] [-v NAME=OPTIONS]...
#
#   -r  the revision whose sql/schema.sql is "before" (default HEAD); the demo generator is
#       this checkout's for both
#   -n  postings of the big month (default 1000000; November 2026)
#   -k  rounds (default 3)
#   -v  one more column: the "after" database with these server options for the service role's
#       connection (PGOPTIONS syntax), e.g. -v jit_on='-c jit=on'; repeatable
#   -q  only the analyses whose names match this pattern (default: all)
#
# Then the opening balances of December 2026 from the view and from a table of monthly sums
# (bench/sql/monthly-balances.sql), on the reshaped database.
#
# A throwaway cluster of its own (scripts/pgcluster.sh), removed at the end. Output: a table in
# seconds on standard output; rows counted per query as a check that before, after and floor
# agree.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)

revision=HEAD
big_rows=1000000
rounds=3
only=.
variant_names=()
variant_options=()
while getopts "r:n:k:v:q:" option; do
    case $option in
        r) revision=$OPTARG ;;
        n) big_rows=$OPTARG ;;
        k) rounds=$OPTARG ;;
        v) variant_names+=("${OPTARG%%=*}"); variant_options+=("${OPTARG#*=}") ;;
        q) only=$OPTARG ;;
        *) sed -n '2,20p' "$0" >&2; exit 2 ;;
    esac
done

work=$(mktemp -d /tmp/jyr-measure.XXXXXX)
envfile=$work/cluster.env
cleanup() {
    "$top/scripts/pgcluster.sh" stop-temp "$envfile" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
"$top/scripts/pgcluster.sh" start-temp "$envfile"
# shellcheck disable=SC1090
. "$envfile"
export PGHOST=$PGSOCKETDIR PGPORT
unset PGOPTIONS PGDATABASE
su_psql() { psql -X -q -v ON_ERROR_STOP=1 -U "$PGSUPERUSER" "$@"; }

git -C "$top" show "$revision:sql/schema.sql" >"$work/schema_before.sql"
# The schemas one after the other (both set the service role's settings), the data in parallel.
for db in jyr_before jyr_after; do
    su_psql -d postgres -c "create database $db"
done
su_psql -d jyr_before -f "$work/schema_before.sql" >/dev/null
su_psql -d jyr_after -f "$top/sql/schema.sql" >/dev/null
load() {
    local db=$1 started=$SECONDS
    su_psql -d "$db" -v scale=1 -v big_month=2026-11-01 -v big_rows="$big_rows" \
        -f "$top/sql/demo_data.sql" >/dev/null
    su_psql -d "$db" -c "vacuum analyze" >/dev/null
    echo "loaded $db in $((SECONDS - started)) s" >&2
}
load jyr_before &
loading_before=$!
load jyr_after &
loading_after=$!
wait "$loading_before"
wait "$loading_after"

# The period row of the session "measure", written as the client writes it (an insert when the
# session has none); every connection below names that session.
session_options="-c jyr.session_id=measure"
for db in jyr_before jyr_after; do
    PGOPTIONS=$session_options su_psql -d "$db" \
        -c "insert into data_list (data_incep, data_sf) values ('2026-11-01', '2026-11-30')"
done

# The account of the big month's receipts (a million debit lines) and an account of a couple of
# thousand lines.
small_account=4111
queries=(
    "statement_5311|u_frmFisaDeContAnalitica/dsFisaContAnalitic|pConts='5311'::text"
    "statement_$small_account|u_frmFisaDeContAnalitica/dsFisaContAnalitic|pConts='$small_account'::text"
    "detailed|u_frmAnalizaContabilaDetaliata/dsViewContabDet|"
    "journal|u_frmAnalizaRegistruJurnal/dsAnalizaRegistruJurnal|pDataIncep='2026-11-01'::date pDataSf='2026-11-30'::date"
    "posting_review|u_frmContareDocumente/dsView_Contab_Det|"
    "postcalcul|u_frmAnalizaPostcalcul/dsViewPostcRulDet|"
    "profitability|u_frmAnaliza_Profitabilitate/dsPostcalculRulaj|"
    "costs_by_order|u_frmCheltVenPeComenziFaraRegii/dsPostcalculRulaj|"
    "tourism|u_frmVerifDecontTurism/dsViewVerifTvaInclus|"
)

# The query text of a file with its parameters written in as typed literals (the client binds
# them as parameters of those types) and without its closing semicolon, for COPY.
query_text() {
    local file=$top/src/reports/$1.sql assignment sed_args=(-e '')
    for assignment in $2; do
        sed_args+=(-e "s/:${assignment%%=*}\\b/${assignment#*=}/g")
    done
    sed "${sed_args[@]}" "$file" | sed -e ':a' -e '/^[[:space:]]*$/{$d;N;ba' -e '}' \
        | tr '\n' '\f' | sed -e 's/[[:space:];\f]*$//' | tr '\f' '\n'
}

# Seconds of one `COPY (text) TO STDOUT` into /dev/null, as psql's \timing measures it (the
# server's work and the transfer, not the connection).
copy_seconds() {
    local db=$1 options=$2 user=$3 text=$4
    {
        echo '\timing on'
        echo '\o /dev/null'
        echo "copy ($text) to stdout;"
    } | PGOPTIONS="$session_options $options" psql -X -q -v ON_ERROR_STOP=1 -U "$user" -d "$db" \
        | sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p' | awk '{ printf "%.2f", $1 / 1000 }'
}

rows() {
    local db=$1 user=$2 text=$3
    PGOPTIONS=$session_options psql -X -At -v ON_ERROR_STOP=1 -U "$user" -d "$db" \
        -c "select count(*) from ($text) q"
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

header="analysis|rows|before|after"
for name in "${variant_names[@]}"; do header+="|$name"; done
header+="|floor|after/floor"
echo "$header"
for entry in "${queries[@]}"; do
    IFS='|' read -r name file parameters <<<"$entry"
    [[ $name =~ $only ]] || continue
    text=$(query_text "$file" "$parameters")
    floor_table="floor_$name"
    PGOPTIONS=$session_options su_psql -d jyr_after \
        -c "drop table if exists $floor_table" -c "create table $floor_table as $text" \
        -c "grant select on $floor_table to jyr" -c "vacuum analyze $floor_table" >/dev/null
    n_before=$(rows jyr_before jyr "$text")
    n_after=$(rows jyr_after jyr "$text")
    n_floor=$(rows jyr_after jyr "select * from $floor_table")
    if [ "$n_before" != "$n_after" ] || [ "$n_after" != "$n_floor" ]; then
        echo "$name: rows before $n_before, after $n_after, floor $n_floor differ" >&2
        exit 1
    fi
    before="" after="" floor=""
    variants=()
    for _ in $(seq 1 "$rounds"); do
        before+=" $(copy_seconds jyr_before "" jyr "$text")"
        after+=" $(copy_seconds jyr_after "" jyr "$text")"
        for i in "${!variant_names[@]}"; do
            variants[i]+=" $(copy_seconds jyr_after "${variant_options[i]}" jyr "$text")"
        done
        floor+=" $(copy_seconds jyr_after "" jyr "table $floor_table")"
    done
    line="$name|$n_after|$(median <<<"$before")|$(median <<<"$after")"
    for i in "${!variant_names[@]}"; do line+="|$(median <<<"${variants[i]}")"; done
    m_after=$(median <<<"$after")
    m_floor=$(median <<<"$floor")
    line+="|$m_floor|$(awk -v a="$m_after" -v f="$m_floor" 'BEGIN { printf "%.1f", (f > 0 ? a / f : 0) }')"
    echo "$line"
done

# The opening balances from a table of monthly sums, beside the view's (on the reshaped database).
echo
echo "opening balances of December 2026 (bench/sql/monthly-balances.sql):"
PGOPTIONS="-c jyr.session_id=monthly" psql -X -q -v ON_ERROR_STOP=1 -U jyr -d jyr_after \
    -f "$top/bench/sql/monthly-balances.sql"
