# The checksums of the account statement, for test_analysis_results.sh (sourced there).
#
# The statement numbers its lines in the order of (account, document), so lines of one document
# take their numbers, and the running sums along them, in an order the server is free to
# choose. Its checksum covers every line without the number and the running sums, and, per
# document, how many lines it has, the numbers they take and the running sums after its last
# line; for every account that has entries, and one that has none.

analysis_prepare() {
    STATEMENT_ACCOUNTS=$(jyr_psql -At -c "select conts_db from reg_jurnal union select conts_cr from reg_jurnal union (select conts from conts where conts not in (select conts_db from reg_jurnal union select conts_cr from reg_jurnal) order by conts limit 1) order by 1")
    echo "prepare statement(text) as"
    jyr_query_text "$1" pConts
    echo ";"
}

analysis_checksums() {
    local incep=$2 sf=$3 conts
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
}
