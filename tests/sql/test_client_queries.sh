#!/usr/bin/env bash
# Every query text of the client, byte for byte as the client sends it, prepared with its
# parameters and run against the demo data for one month: it must run, return the columns
# (names and types) that the client binds, and return rows. Where the query joins other
# tables to a view or table, it must return exactly as many rows as that source has: no join
# key may match more than one row.
source "$(dirname "$0")/lib.sh"

jyr_fresh_db queries
jyr_load_schema
jyr_load_demo 1

# query | parameter names | parameter types | arguments | column check | minimum rows |
# rows expected (a count query over the source the query joins others to) | expected columns.
# An analysis's case is its tests folder's client-query line, its columns that folder's columns.
analyses=$(jyr_analyses)
CASES=$(
    while read -r folder name; do
        tests=$(jyr_analysis_tests "$folder")
        [ -f "$tests/client-query" ] || jyr_fail "the query $name has no case in tests/$folder"
        echo "$name|$(cat "$tests/client-query")|$tests/columns"
    done <<<"$analyses"
    cat <<END
emitent_check|pEmitent pParola|text, text|'demo', 'demo123'|none|1|select 1|
grid_style|pGrid|text|'JYR AnalizaRegJurnal'|exact|1|select count(*) from grid_style where grid_name = 'JYR AnalizaRegJurnal'|$JYR_SQL_TEST_DIR/queries/grid_style.columns
conts_select||||subset|10|select count(*) from conts where not discontinued|$JYR_SQL_TEST_DIR/queries/conts_select.columns
conta_select||||subset|10|select count(*) from conta where not discontinued|$JYR_SQL_TEST_DIR/queries/conta_select.columns
data_list||||exact|1|select 1|$JYR_SQL_TEST_DIR/queries/data_list.columns
END
)
grep -q '^u_frm' <<<"$CASES" || jyr_fail "no analysis found"

while IFS='|' read -r name params types args mode min_rows expected_rows columns; do
    script=$(mktemp)
    {
        echo "delete from data_list; insert into data_list (data_incep, data_sf) values ('2025-03-01', '2025-03-31');"
        if [ -n "$params" ]; then
            echo "prepare q($types) as"
        else
            echo "prepare q as"
        fi
        # shellcheck disable=SC2086
        jyr_query_text "$name" $params
        echo ";"
        if [ -n "$args" ]; then
            echo "create temp table result_rows as execute q($args);"
        else
            echo "create temp table result_rows as execute q;"
        fi
        if [ "$mode" != none ]; then
            echo "create temp table expected_columns (pos serial, name text, type text);"
            echo "\\copy expected_columns (name, type) from '$columns'"
        else
            echo "create temp table expected_columns (pos serial, name text, type text);"
            echo "insert into expected_columns (name, type) select attname, format_type(atttypid, atttypmod) from pg_attribute where attrelid = 'pg_temp.result_rows'::regclass and attnum > 0;"
            mode=exact
        fi
        echo "create temp table expected_count as select ($expected_rows)::bigint as n;"
        echo "set jyr_test.query = '$name';"
        echo "set jyr_test.mode = '$mode';"
        echo "set jyr_test.min_rows = $min_rows;"
        echo "\\i $JYR_SQL_TEST_DIR/check_columns.sql"
    } >"$script"
    if ! jyr_psql -f "$script"; then
        rm -f "$script"
        jyr_fail "client query $name"
    fi
    rm -f "$script"
done <<<"$CASES"
echo "all client queries ran"
