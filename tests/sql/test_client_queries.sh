#!/usr/bin/env bash
# Every query text of the client, byte for byte as the client sends it, prepared with its
# parameters and run against the demo data for one month: it must run, return the columns
# (names and types) that the client binds, and return rows.
source "$(dirname "$0")/lib.sh"

jyr_fresh_db queries
jyr_load_schema
jyr_load_demo 1

# query | parameter names | parameter types | arguments | column check | minimum rows
CASES=$(cat <<'END'
fisa_cont_analitic|pConts|text|'4111'|set|2
view_contab_det||||exact|100
analiza_registru_jurnal|pDataIncep pDataSf|date, date|'2025-03-01', '2025-03-31'|set|100
analiza_profitabilitate||||exact|10
contare_documente||||exact|100
chelt_ven_pe_comenzi||||exact|10
verif_decont_turism||||exact|5
analiza_postcalcul||||set|10
emitent_check|pEmitent pParola|text, text|'demo', 'demo123'|none|1
grid_style|pGrid|text|'JYR AnalizaRegJurnal'|exact|0
conts_select||||subset|10
conta_select||||subset|10
data_list||||exact|1
END
)

while IFS='|' read -r name params types args mode min_rows; do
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
            echo "\\copy expected_columns (name, type) from '$JYR_SQL_TEST_DIR/queries/$name.columns'"
        else
            echo "create temp table expected_columns (pos serial, name text, type text);"
            echo "insert into expected_columns (name, type) select attname, format_type(atttypid, atttypmod) from pg_attribute where attrelid = 'pg_temp.result_rows'::regclass and attnum > 0;"
            mode=exact
        fi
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
