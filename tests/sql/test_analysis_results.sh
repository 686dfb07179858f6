#!/usr/bin/env bash
# The results of every analysis's query text on the demo data, for periods of one month, of a
# stretch across a month's end and of the whole two years, compared with checksums recorded in
# analysis_results.md5: a change of the database's views, functions or indexes must not change
# a single row. Each result is sorted and hashed (md5 of its rows as text).
#
# The account statement numbers its lines in the order of (account, document), so lines of one
# document take their numbers, and the running sums along them, in an order the server is free
# to choose. Its checksum covers every line without the number and the running sums, and, per
# document, how many lines it has, the numbers they take and the running sums after its last
# line.
#
#     test_analysis_results.sh           compare with analysis_results.md5
#     test_analysis_results.sh --write   record analysis_results.md5 anew (only on purpose)
source "$(dirname "$0")/lib.sh"

golden="$JYR_SQL_TEST_DIR/analysis_results.md5"

jyr_fresh_db results
jyr_load_schema
jyr_load_demo 1

PERIODS="2025-03-01 2025-03-31
2026-12-01 2026-12-31
2025-07-10 2025-08-20
2025-01-01 2026-12-31"

# Every account that has entries, and one that has none.
STATEMENT_ACCOUNTS=$(jyr_psql -At -c "select conts_db from reg_jurnal union select conts_cr from reg_jurnal union (select conts from conts where conts not in (select conts_db from reg_jurnal union select conts_cr from reg_jurnal) order by conts limit 1) order by 1")

# The queries without parameters besides the period row.
PLAIN="u_frmAnalizaContabilaDetaliata/dsViewContabDet
u_frmAnalizaPostcalcul/dsViewPostcRulDet
u_frmAnaliza_Profitabilitate/dsPostcalculRulaj
u_frmCheltVenPeComenziFaraRegii/dsPostcalculRulaj
u_frmContareDocumente/dsView_Contab_Det
u_frmVerifDecontTurism/dsViewVerifTvaInclus"

checksums_script() {
    local incep sf name conts
    echo "\\pset format unaligned"
    echo "\\pset tuples_only on"
    echo "set client_min_messages = warning;"
    # Every query text of an analysis is covered.
    for file in "$JYR_SQL_TEST_DIR"/../../src/reports/u_frm*/*.sql; do
        name=${file%.sql}
        name=${name#"$JYR_SQL_TEST_DIR"/../../src/reports/}
        case "$name" in
            u_frmFisaDeContAnalitica/dsFisaContAnalitic | u_frmAnalizaRegistruJurnal/dsAnalizaRegistruJurnal | u_frmBalantaVerificare/dsBalantaVerificare) ;;
            *) grep -qx "$name" <<<"$PLAIN" || jyr_fail "the query $name has no checksum here" ;;
        esac
    done
    for name in $PLAIN; do
        echo "prepare \"$name\" as"
        jyr_query_text "$name"
        echo ";"
    done
    echo "prepare journal(date, date) as"
    jyr_query_text u_frmAnalizaRegistruJurnal/dsAnalizaRegistruJurnal pDataIncep pDataSf
    echo ";"
    echo "prepare statement(text) as"
    jyr_query_text u_frmFisaDeContAnalitica/dsFisaContAnalitic pConts
    echo ";"
    echo "prepare balance(date) as"
    jyr_query_text u_frmBalantaVerificare/dsBalantaVerificare pDataIncep
    echo ";"
    while read -r incep sf; do
        echo "delete from data_list; insert into data_list (data_incep, data_sf) values ('$incep', '$sf');"
        for name in $PLAIN; do
            echo "drop table if exists r; create temp table r as execute \"$name\";"
            echo "select '$incep $sf $name ' || count(*) || ' ' || coalesce(md5(string_agg(r::text, E'\\n' order by r::text)), '-') from r;"
        done
        echo "drop table if exists r; create temp table r as execute journal('$incep', '$sf');"
        echo "select '$incep $sf journal ' || count(*) || ' ' || coalesce(md5(string_agg(r::text, E'\\n' order by r::text)), '-') from r;"
        for conts in $STATEMENT_ACCOUNTS; do
            echo "drop table if exists r; create temp table r as execute statement('$conts');"
            cat <<SQL
select '$incep $sf statement $conts ' || count(*) || ' ' || coalesce(md5(string_agg(line, E'\\n' order by line)), '-')
from (select (conts, conta, moneda, data_doc, tip_doc, nr_doc, valoare_db, valoare_cr, curs,
              valoare_db_lei, valoare_cr_lei, conts_coresp, conta_coresp, explicatie, sold_db,
              sold_cr, sold_db_lei, sold_cr_lei, data_incep, data_sf, partener, emitent)::text as line
      from r) lines;
select '$incep $sf statement-documents $conts ' || count(*) || ' ' || coalesce(md5(string_agg(doc, E'\\n' order by doc)), '-')
from (select distinct on (conts, conta, data_doc, tip_doc, nr_doc)
             (conts, conta, data_doc, tip_doc, nr_doc,
              count(*) over g, min(nr_crt) over g, max(nr_crt) over g,
              sold_db_incremental, sold_cr_incremental, sold_db_lei_incremental,
              sold_cr_lei_incremental, rulaj_db_incremental, rulaj_cr_incremental,
              rulaj_db_lei_incremental, rulaj_cr_lei_incremental, sold_final, tip_sold_final,
              sold_final_lei)::text as doc
      from r
      window g as (partition by conts, conta, data_doc, tip_doc, nr_doc)
      order by conts, conta, data_doc, tip_doc, nr_doc, nr_crt desc) documents;
SQL
        done
        # The trial balance reads the year up to the period's end, split at the period's first day.
        echo "delete from data_list; insert into data_list (data_incep, data_sf) values (date_trunc('year', date '$incep')::date, '$sf');"
        echo "drop table if exists r; create temp table r as execute balance('$incep');"
        echo "select '$incep $sf balance ' || count(*) || ' ' || coalesce(md5(string_agg(r::text, E'\\n' order by r::text)), '-') from r;"
    done <<<"$PERIODS"
}

script=$(mktemp)
actual=$(mktemp)
trap 'rm -f "$script" "$actual"; jyr_cleanup' EXIT
checksums_script >"$script"
jyr_psql -f "$script" >"$actual"

if [ "${1:-}" = --write ]; then
    cp "$actual" "$golden"
    echo "recorded $(wc -l <"$golden") checksums in $golden"
    exit 0
fi

# Rows that are empty in every period would prove nothing: the demo data must give each
# analysis rows in the month of March 2025.
if awk '$1 == "2025-03-01" && $2 == "2025-03-31" && $3 !~ /^statement/ && $(NF - 1) == 0' "$actual" | grep -q .; then
    jyr_fail "an analysis returns no rows for March 2025"
fi
if ! diff -u "$golden" "$actual"; then
    jyr_fail "analysis results differ from the recorded checksums (above: - recorded, + now)"
fi
echo "all $(wc -l <"$actual") analysis results match their recorded checksums"
