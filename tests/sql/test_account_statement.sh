#!/usr/bin/env bash
# The analytic account statement query on a small fixture: opening lines from the postings
# before the period (and from the initial balances), running balances in currency and in lei,
# the side of each balance, and the period read from the reporting period row.
source "$(dirname "$0")/lib.sh"

jyr_fresh_db statement
jyr_load_schema

jyr_psql <<'SQL'
insert into moneda values ('RON', 'Leu'), ('EUR', 'Euro');
insert into conts (conts, den_conts) values ('4111', 'Clienți'), ('5121', 'Bănci'), ('704', 'Venituri');
insert into conta (conts, conta, moneda, den_conta) values
    ('4111', 'A', 'RON', 'Client A'),
    ('4111', 'B', 'RON', 'Client B'),
    ('4111', 'E', 'EUR', 'Client în euro'),
    ('5121', 'X', 'RON', 'Bancă'),
    ('704', 'V', 'RON', 'Venituri');
insert into tip_doc values ('FactCI', 'Factură', null), ('ExtrBc', 'Extras', null);
-- Client B was taken over with 250 on the debit side on 1 January; the older entry of
-- December is part of that balance and must not count again.
insert into sold_initial (conts, conta, data_sold, sold_db, sold_cr, sold_db_lei, sold_cr_lei)
values ('4111', 'B', '2025-01-01', 250, 0, 250, 0);
insert into reg_jurnal (data_reg_jurnal, data_doc, tip_doc, nr_doc, conts_db, conta_db, moneda_db,
                        val_mon_db, valoare_lei, conts_cr, conta_cr, moneda_cr, val_mon_cr, explicatie)
values
    ('2024-12-15', '2024-12-15', 'FactCI', 'F0', '4111', 'B', 'RON', 999, 999, '704', 'V', 'RON', 999, 'vechi'),
    ('2025-02-10', '2025-02-10', 'FactCI', 'F1', '4111', 'A', 'RON', 1000, 1000, '704', 'V', 'RON', 1000, 'factura'),
    ('2025-03-05', '2025-03-05', 'ExtrBc', 'E1', '5121', 'X', 'RON', 1500, 1500, '4111', 'A', 'RON', 1500, 'incasare'),
    ('2025-03-20', '2025-03-20', 'FactCI', 'F2', '4111', 'A', 'RON', 200, 200, '704', 'V', 'RON', 200, 'factura'),
    ('2025-04-02', '2025-04-02', 'FactCI', 'F3', '4111', 'A', 'RON', 7, 7, '704', 'V', 'RON', 7, 'aprilie'),
    -- 100 EUR invoiced at 4.97 and collected at 5.02: nothing left in euro, 5 lei on credit.
    ('2025-02-11', '2025-02-11', 'FactCI', 'F4', '4111', 'E', 'EUR', 100, 497, '704', 'V', 'RON', 497, 'factura'),
    ('2025-03-10', '2025-03-10', 'ExtrBc', 'E2', '5121', 'X', 'RON', 502, 502, '4111', 'E', 'EUR', 100, 'incasare');
insert into doc (data_doc, tip_doc, nr_doc, partener, emitent) values
    ('2025-03-05', 'ExtrBc', 'E1', 'Alfa S.R.L.', 'demo'),
    ('2025-03-10', 'ExtrBc', 'E2', 'Beta GmbH', 'ana');
SQL

# Runs the statement query for 4111 with the period given and compares every line with the
# expected table: conta | nr_doc | valoare_db | valoare_cr | sold_final | tip_sold_final |
# sold_final_lei | rulaj_cr_incremental | partener.
check_statement() {
    local data_incep="$1" data_sf="$2" expected="$3"
    {
        echo "delete from data_list;"
        echo "insert into data_list (data_incep, data_sf) values ('$data_incep', '$data_sf');"
        echo "prepare q(text) as"
        jyr_query_text u_frmFisaDeContAnalitica/dsFisaContAnalitic pConts
        echo ";"
        echo "create temp table card as execute q('4111');"
        echo "create temp table expected (conta text, nr_doc text, valoare_db float8, valoare_cr float8, sold_final float8, tip_sold_final text, sold_final_lei float8, rulaj_cr_incremental float8, partener text);"
        echo "insert into expected values $expected;"
        cat <<'SQL'
do $$
declare
    problems text;
    unordered int;
begin
    select string_agg(format('%s/%s: expected %s, got %s', coalesce(e.conta, c.conta),
                             coalesce(e.nr_doc, c.nr_doc), e, row(c.conta, c.nr_doc, c.valoare_db,
                             c.valoare_cr, c.sold_final, c.tip_sold_final, c.sold_final_lei,
                             c.rulaj_cr_incremental, c.partener)), '; ')
    into problems
    from expected e
    full join card c on c.conta = e.conta and c.nr_doc = e.nr_doc
    where row(e.conta, e.nr_doc, e.valoare_db, e.valoare_cr, e.sold_final, e.tip_sold_final,
              e.sold_final_lei, e.rulaj_cr_incremental, e.partener)
          is distinct from
          row(c.conta, c.nr_doc, c.valoare_db, c.valoare_cr, c.sold_final, c.tip_sold_final,
              c.sold_final_lei, c.rulaj_cr_incremental, c.partener);
    if problems is not null then
        raise exception 'statement of 4111 for %..%: %',
            (select data_incep from data_list), (select data_sf from data_list), problems;
    end if;
    -- Within an analytic account the opening line comes first and the lines follow by date.
    select count(*) into unordered
    from card a join card b on a.conta = b.conta and a.nr_crt < b.nr_crt
    where coalesce(a.data_doc, '-infinity') > coalesce(b.data_doc, '-infinity');
    if unordered > 0 then
        raise exception 'statement lines are not numbered in date order (% pairs)', unordered;
    end if;
    if exists (select from card where data_incep is distinct from (select data_incep from data_list)
                                   or data_sf is distinct from (select data_sf from data_list)) then
        raise exception 'statement lines do not carry the period of the reporting period row';
    end if;
end
$$;
SQL
    } | jyr_psql || jyr_fail "account statement for $data_incep..$data_sf"
}

# March: opening 1000 DB, 1500 CR on 5 March, 200 DB on 20 March; client B only has its
# initial balance; the euro client ends at 0 EUR with 5 lei on credit.
check_statement 2025-03-01 2025-03-31 "
    ('A', 'Sold Initial', null, null, 1000, 'DB', 1000, 0, null),
    ('A', 'E1', null, 1500, 500, 'CR', 500, 1500, 'Alfa S.R.L.'),
    ('A', 'F2', 200, null, 300, 'CR', 300, 1500, null),
    ('B', 'Sold Initial', null, null, 250, 'DB', 250, 0, null),
    ('E', 'Sold Initial', null, null, 100, 'DB', 497, 0, null),
    ('E', 'E2', null, 100, 0, 'DB', 5, 100, 'Beta GmbH')"

# April: the March lines are now part of the opening balances.
check_statement 2025-04-01 2025-04-30 "
    ('A', 'Sold Initial', null, null, 300, 'CR', 300, 0, null),
    ('A', 'F3', 7, null, 293, 'CR', 293, 0, null),
    ('B', 'Sold Initial', null, null, 250, 'DB', 250, 0, null),
    ('E', 'Sold Initial', null, null, 0, 'DB', 5, 0, null)"

# February to March together: client A starts from nothing before February and has no
# opening line; client B's December entry stays outside.
check_statement 2025-02-01 2025-03-31 "
    ('A', 'F1', 1000, null, 1000, 'DB', 1000, 0, null),
    ('A', 'E1', null, 1500, 500, 'CR', 500, 1500, 'Alfa S.R.L.'),
    ('A', 'F2', 200, null, 300, 'CR', 300, 1500, null),
    ('B', 'Sold Initial', null, null, 250, 'DB', 250, 0, null),
    ('E', 'F4', 100, null, 100, 'DB', 497, 0, null),
    ('E', 'E2', null, 100, 0, 'DB', 5, 100, 'Beta GmbH')"

echo "account statement fixture passed"
