#!/usr/bin/env bash
# The results of every analysis's query text on the demo data, for periods of one month, of a
# stretch across a month's end and of the whole two years, compared with the checksums recorded
# in the analysis's tests folder (tests/u_frmX/results.md5): a change of the database's views,
# functions or indexes must not change a single row. Each result is sorted and hashed (md5 of
# its rows as text).
#
# A query without parameters reads the period from the reporting period row; one with the
# parameters pDataIncep and pDataSf takes the period as them. An analysis whose rows need
# another checksum (the account statement's running sums) has a results.sh in its tests folder
# with the functions analysis_prepare NAME and analysis_checksums NAME FROM TO.
#
#     test_analysis_results.sh           compare with the recorded checksums
#     test_analysis_results.sh --write   record them anew (only on purpose)
source "$(dirname "$0")/lib.sh"

jyr_fresh_db results
jyr_load_schema
jyr_load_demo 1

PERIODS="2025-03-01 2025-03-31
2026-12-01 2026-12-31
2025-07-10 2025-08-20
2025-01-01 2026-12-31"

# The SQL that prints the checksums of the analysis in FOLDER with the query NAME.
checksums_script() {
    local folder=$1 name=$2 incep sf params
    local tests
    tests=$(jyr_analysis_tests "$folder")
    params=$(cut -d'|' -f1 "$tests/client-query")
    echo "\\pset format unaligned"
    echo "\\pset tuples_only on"
    echo "set client_min_messages = warning;"
    if [ -f "$tests/results.sh" ]; then
        # shellcheck disable=SC1091
        source "$tests/results.sh"
        analysis_prepare "$name"
    elif [ -z "$params" ]; then
        echo "prepare q as"
        jyr_query_text "$name"
        echo ";"
    elif [ "$params" = "pDataIncep pDataSf" ]; then
        echo "prepare q(date, date) as"
        jyr_query_text "$name" pDataIncep pDataSf
        echo ";"
    else
        jyr_fail "the query $name takes $params: its checksums need tests/$folder/results.sh"
    fi
    while read -r incep sf; do
        echo "delete from data_list; insert into data_list (data_incep, data_sf) values ('$incep', '$sf');"
        if [ -f "$tests/results.sh" ]; then
            analysis_checksums "$name" "$incep" "$sf"
            continue
        elif [ -z "$params" ]; then
            echo "drop table if exists r; create temp table r as execute q;"
        else
            echo "drop table if exists r; create temp table r as execute q('$incep', '$sf');"
        fi
        echo "select '$incep $sf $name ' || count(*) || ' ' || coalesce(md5(string_agg(r::text, E'\\n' order by r::text)), '-') from r;"
    done <<<"$PERIODS"
}

script=$(mktemp)
actual=$(mktemp)
trap 'rm -f "$script" "$actual"; jyr_cleanup' EXIT
analyses=$(jyr_analyses)
compared=0
while read -r folder name; do
    golden="$(jyr_analysis_tests "$folder")/results.md5"
    checksums_script "$folder" "$name" >"$script"
    jyr_psql -f "$script" >"$actual"
    if [ "${1:-}" = --write ]; then
        cp "$actual" "$golden"
        echo "recorded $(wc -l <"$golden") checksums in $golden"
        continue
    fi
    [ -f "$golden" ] || jyr_fail "the query $name has no recorded checksums in tests/$folder"
    # Rows that are empty in every period would prove nothing: the demo data must give each
    # analysis rows in the month of March 2025 (the statement: for some account).
    if ! awk '$1 == "2025-03-01" && $2 == "2025-03-31" && $(NF - 1) > 0' "$actual" | grep -q .; then
        jyr_fail "the query $name returns no rows for March 2025"
    fi
    if ! diff -u "$golden" "$actual"; then
        jyr_fail "the results of $name differ from the recorded checksums (above: - recorded, + now)"
    fi
    compared=$((compared + $(wc -l <"$actual")))
done <<<"$analyses"
echo "all $compared analysis results match their recorded checksums"
