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
# rows expected (a count query over the source the query joins others to)
CASES=$(cat <<'END'
u_frmFisaDeContAnalitica/dsFisaContAnalitic|pConts|text|'4111'|set|2|select (select count(*) from view_conta_sold_per_incep where conts = '4111') + (select count(*) from view_contab_rulaj_reg_per where conts = '4111')
u_frmAnalizaContabilaDetaliata/dsViewContabDet||||exact|100|select count(*) from doc_contare where data_doc between '2025-03-01' and '2025-03-31'
u_frmAnalizaRegistruJurnal/dsAnalizaRegistruJurnal|pDataIncep pDataSf|date, date|'2025-03-01', '2025-03-31'|set|100|select count(*) from reg_jurnal where data_reg_jurnal between '2025-03-01' and '2025-03-31'
u_frmAnaliza_Profitabilitate/dsPostcalculRulaj||||exact|10|select count(*) from postc_rulaj where data_doc between '2025-03-01' and '2025-03-31' and not da_nu_regie_repartizata
u_frmContareDocumente/dsView_Contab_Det||||exact|100|select count(*) from view_contab_det
u_frmCheltVenPeComenziFaraRegii/dsPostcalculRulaj||||exact|10|select count(*) from view_postc_rulaj_det
u_frmVerifDecontTurism/dsViewVerifTvaInclus||||exact|5|select count(*) from doc_poz z join com_int c using (com_int) where c.da_nu_decont_turism and z.data_doc between '2025-03-01' and '2025-03-31'
u_frmAnalizaPostcalcul/dsViewPostcRulDet||||set|10|select count(*) from view_postc_rulaj_det
u_frmBalantaVerificare/dsBalantaVerificare|pDataIncep|date|'2025-03-01'|exact|50|select count(*) from (select conts, conta from view_conta_sold_per_incep where sold_db_lei <> 0 or sold_cr_lei <> 0 union select conts, conta from view_contab_rulaj_reg_per where valoare_db_lei <> 0 or valoare_cr_lei <> 0) accounts
emitent_check|pEmitent pParola|text, text|'demo', 'demo123'|none|1|select 1
grid_style|pGrid|text|'JYR AnalizaRegJurnal'|exact|1|select count(*) from grid_style where grid_name = 'JYR AnalizaRegJurnal'
conts_select||||subset|10|select count(*) from conts where not discontinued
conta_select||||subset|10|select count(*) from conta where not discontinued
data_list||||exact|1|select 1
END
)

# Every query text of an analysis has its case.
for file in "$JYR_SQL_TEST_DIR"/../../src/reports/u_frm*/*.sql; do
    name=${file%.sql}
    name=${name#"$JYR_SQL_TEST_DIR"/../../src/reports/}
    grep -q "^$name|" <<<"$CASES" || jyr_fail "the query $name has no case here"
done

while IFS='|' read -r name params types args mode min_rows expected_rows; do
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
            echo "\\copy expected_columns (name, type) from '$JYR_SQL_TEST_DIR/queries/${name%%/*}.columns'"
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
