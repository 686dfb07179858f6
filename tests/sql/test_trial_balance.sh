#!/usr/bin/env bash
# The trial balance query on a small fixture, read as the client reads it: the reporting period
# row holds 1 January to the period's last day and the query splits the movements at the
# period's first day. Then, on the demo data, the identity with the account statement: every
# analytic account's final balance is the statement's last running balance in lei, side and all.
source "$(dirname "$0")/lib.sh"

jyr_fresh_db balance
jyr_load_schema

jyr_psql <<'SQL'
insert into moneda values ('RON', 'Leu');
insert into conts (conts, den_conts) values
    ('1012', 'Capital'), ('4111', 'Clienți'), ('5121', 'Bănci'), ('704', 'Venituri');
insert into conta (conts, conta, moneda, den_conta) values
    ('1012', '00', 'RON', 'Capital subscris'),
    ('4111', 'A', 'RON', 'Client A'),
    ('4111', 'B', 'RON', 'Client B'),
    ('5121', 'X', 'RON', 'Bancă'),
    ('704', 'V', 'RON', 'Venituri');
insert into tip_doc values ('FactCI', 'Factură', null), ('ExtrBc', 'Extras', null);
-- Taken over on 1 January 2025: the capital (which never moves), client A and the bank.
insert into sold_initial (conts, conta, data_sold, sold_db, sold_cr, sold_db_lei, sold_cr_lei)
values ('1012', '00', '2025-01-01', 0, 1000, 0, 1000),
       ('4111', 'A', '2025-01-01', 500, 0, 500, 0),
       ('5121', 'X', '2025-01-01', 500, 0, 500, 0);
-- Client B and the revenue start from an entry of December 2024; client A is invoiced in
-- February and pays everything in March, so it ends at zero.
insert into reg_jurnal (data_reg_jurnal, data_doc, tip_doc, nr_doc, conts_db, conta_db, moneda_db,
                        val_mon_db, valoare_lei, conts_cr, conta_cr, moneda_cr, val_mon_cr, explicatie)
values
    ('2024-12-15', '2024-12-15', 'FactCI', 'F0', '4111', 'B', 'RON', 300, 300, '704', 'V', 'RON', 300, 'decembrie'),
    ('2025-02-10', '2025-02-10', 'FactCI', 'F1', '4111', 'A', 'RON', 1000, 1000, '704', 'V', 'RON', 1000, 'factura'),
    ('2025-03-05', '2025-03-05', 'ExtrBc', 'E1', '5121', 'X', 'RON', 1500, 1500, '4111', 'A', 'RON', 1500, 'incasare'),
    ('2025-03-20', '2025-03-20', 'FactCI', 'F2', '4111', 'B', 'RON', 200, 200, '704', 'V', 'RON', 200, 'factura'),
    ('2025-04-02', '2025-04-02', 'FactCI', 'F3', '4111', 'B', 'RON', 7, 7, '704', 'V', 'RON', 7, 'aprilie');
SQL

# Runs the query for the period given, with the period row as the client writes it for the
# read, and compares every line with the expected table: conts | conta | sold_init_an_db |
# sold_init_an_cr | rulaj_prec_db | rulaj_prec_cr | rulaj_per_db | rulaj_per_cr | total_sume_db |
# total_sume_cr | sold_final_db | sold_final_cr.
check_balance() {
    local data_incep="$1" data_sf="$2" expected="$3"
    {
        echo "delete from data_list;"
        echo "insert into data_list (data_incep, data_sf) values (date_trunc('year', date '$data_incep')::date, '$data_sf');"
        echo "prepare q(date) as"
        jyr_query_text u_frmBalantaVerificare/dsBalantaVerificare pDataIncep
        echo ";"
        echo "create temp table balance as execute q('$data_incep');"
        echo "create temp table expected (conts text, conta text, sold_init_an_db float8, sold_init_an_cr float8, rulaj_prec_db float8, rulaj_prec_cr float8, rulaj_per_db float8, rulaj_per_cr float8, total_sume_db float8, total_sume_cr float8, sold_final_db float8, sold_final_cr float8);"
        echo "insert into expected values $expected;"
        cat <<'SQL'
do $$
declare
    problems text;
begin
    select string_agg(format('%s/%s: expected %s, got %s', coalesce(e.conts, b.conts),
                             coalesce(e.conta, b.conta), e,
                             row(b.conts, b.conta, b.sold_init_an_db, b.sold_init_an_cr,
                                 b.rulaj_prec_db, b.rulaj_prec_cr, b.rulaj_per_db, b.rulaj_per_cr,
                                 b.total_sume_db, b.total_sume_cr, b.sold_final_db,
                                 b.sold_final_cr)), '; ')
    into problems
    from expected e
    full join balance b on b.conts = e.conts and b.conta = e.conta
    where row(e.*) is distinct from
          row(b.conts::text, b.conta::text, b.sold_init_an_db, b.sold_init_an_cr,
              b.rulaj_prec_db, b.rulaj_prec_cr, b.rulaj_per_db, b.rulaj_per_cr,
              b.total_sume_db, b.total_sume_cr, b.sold_final_db, b.sold_final_cr);
    if problems is not null then
        raise exception 'trial balance for %: %', (select data_sf from data_list), problems;
    end if;
    if exists (select from balance where clasa is distinct from left(conts, 1)
                                      or den_conts is null or den_conta is null) then
        raise exception 'a line without its class or its account names';
    end if;
end
$$;
SQL
    } | jyr_psql || jyr_fail "trial balance for $data_incep..$data_sf"
}

# From 1 January: nothing moved before the period.
check_balance 2025-01-01 2025-03-31 "
    ('1012', '00', 0, 1000, 0, 0, 0, 0, 0, 1000, 0, 1000),
    ('4111', 'A', 500, 0, 0, 0, 1000, 1500, 1500, 1500, 0, 0),
    ('4111', 'B', 300, 0, 0, 0, 200, 0, 500, 0, 500, 0),
    ('5121', 'X', 500, 0, 0, 0, 1500, 0, 2000, 0, 2000, 0),
    ('704', 'V', 0, 300, 0, 0, 0, 1200, 0, 1500, 0, 1500)"

# March: January and February are the earlier movements; April stays outside.
check_balance 2025-03-01 2025-03-31 "
    ('1012', '00', 0, 1000, 0, 0, 0, 0, 0, 1000, 0, 1000),
    ('4111', 'A', 500, 0, 1000, 0, 0, 1500, 1500, 1500, 0, 0),
    ('4111', 'B', 300, 0, 0, 0, 200, 0, 500, 0, 500, 0),
    ('5121', 'X', 500, 0, 0, 0, 1500, 0, 2000, 0, 2000, 0),
    ('704', 'V', 0, 300, 0, 1000, 0, 200, 0, 1500, 0, 1500)"

# April: the bank and client A moved only before the period; client A, at zero, stays listed.
check_balance 2025-04-01 2025-04-30 "
    ('1012', '00', 0, 1000, 0, 0, 0, 0, 0, 1000, 0, 1000),
    ('4111', 'A', 500, 0, 1000, 1500, 0, 0, 1500, 1500, 0, 0),
    ('4111', 'B', 300, 0, 200, 0, 7, 0, 507, 0, 507, 0),
    ('5121', 'X', 500, 0, 1500, 0, 0, 0, 2000, 0, 2000, 0),
    ('704', 'V', 0, 300, 0, 1200, 0, 7, 0, 1507, 0, 1507)"

# The next year opens with 2025's final balances; client A, with all ten figures at zero,
# leaves the list.
check_balance 2026-01-01 2026-01-31 "
    ('1012', '00', 0, 1000, 0, 0, 0, 0, 0, 1000, 0, 1000),
    ('4111', 'B', 507, 0, 0, 0, 0, 0, 507, 0, 507, 0),
    ('5121', 'X', 2000, 0, 0, 0, 0, 0, 2000, 0, 2000, 0),
    ('704', 'V', 0, 1507, 0, 0, 0, 0, 0, 1507, 0, 1507)"

echo "trial balance fixture passed"

# The identity with the account statement on the demo data, for a period inside each year.
jyr_fresh_db balance_demo
jyr_load_schema
jyr_load_demo 1

ACCOUNTS=$(jyr_psql -At -c "select conts from conts order by conts")
for period in "2025-06-01 2025-08-31" "2026-03-01 2026-05-31"; do
    read -r data_incep data_sf <<<"$period"
    {
        echo "prepare balance(date) as"
        jyr_query_text u_frmBalantaVerificare/dsBalantaVerificare pDataIncep
        echo ";"
        echo "prepare statement(text) as"
        jyr_query_text u_frmFisaDeContAnalitica/dsFisaContAnalitic pConts
        echo ";"
        echo "delete from data_list; insert into data_list (data_incep, data_sf) values (date_trunc('year', date '$data_incep')::date, '$data_sf');"
        echo "create temp table balance as execute balance('$data_incep');"
        echo "delete from data_list; insert into data_list (data_incep, data_sf) values ('$data_incep', '$data_sf');"
        echo "create temp table card as execute statement('');"
        for conts in $ACCOUNTS; do
            echo "drop table if exists c; create temp table c as execute statement('$conts'); insert into card select * from c;"
        done
        cat <<'SQL'
do $$
declare
    problems text;
    accounts int;
begin
    -- The last line of each analytic account's card holds its final balance in lei.
    create temp table final as
    select distinct on (conts, conta) conts, conta,
           coalesce(sold_db_lei_incremental, 0) as sold_db, coalesce(sold_cr_lei_incremental, 0) as sold_cr,
           case when sold_db_lei_incremental is null then 'CR' else 'DB' end as side
    from card
    order by conts, conta, nr_crt desc;
    select count(*) into accounts from final;
    if accounts < 50 then
        raise exception 'only % analytic accounts on the cards', accounts;
    end if;
    select string_agg(format('%s/%s: statement %s %s %s, trial balance %s %s',
                             coalesce(f.conts, b.conts), coalesce(f.conta, b.conta), f.side,
                             f.sold_db, f.sold_cr, b.sold_final_db, b.sold_final_cr), '; ')
    into problems
    from final f
    full join balance b on b.conts = f.conts and b.conta = f.conta
    where f.conts is null
       or (b.conts is null and (f.sold_db <> 0 or f.sold_cr <> 0))
       or (b.conts is not null and (b.sold_final_db <> f.sold_db or b.sold_final_cr <> f.sold_cr
                                    or (f.side = 'CR') <> (b.sold_final_cr > 0)));
    if problems is not null then
        raise exception 'trial balance and account statement disagree: %', problems;
    end if;
    -- Both sides of the bifunctional associates' account stand in the trial balance.
    if (select count(*) from balance where conts = '4551' and sold_final_db > 0) = 0
       or (select count(*) from balance where conts = '4551' and sold_final_cr > 0) = 0 then
        raise exception 'the associates'' account lacks a debit or a credit balance';
    end if;
    raise notice 'trial balance agrees with % analytic account cards', accounts;
end
$$;
SQL
    } | jyr_psql || jyr_fail "identity with the account statement for $period"
done
echo "trial balance agrees with the account statement on the demo data"
