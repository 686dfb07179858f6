-- What a table of monthly balances would save the opening balances of the account statement:
-- the balances at the start of December 2026 (after the big month) as view_conta_sold_per_incep
-- sums them, entry by entry over the whole history, against the same balances from monthly
-- sums per account plus the entries of the period's month before its first day. The monthly
-- table is a temporary one here, built from the register once; the comparison at the end
-- counts the accounts whose balances differ between the two.
--
--     psql -X -q -U jyr -d <database with the big month> -f bench/sql/monthly-balances.sql
--
-- (bench/sql/measure-analyses.sh runs it on the reshaped database.)

\set ON_ERROR_STOP 1
set client_min_messages = warning;
\pset footer off
delete from data_list;
insert into data_list (data_incep, data_sf) values ('2026-12-01', '2026-12-31');

\echo 'the view, three runs:'
\timing on
\o /dev/null
copy (select * from view_conta_sold_per_incep) to stdout;
copy (select * from view_conta_sold_per_incep) to stdout;
copy (select * from view_conta_sold_per_incep) to stdout;
\o
\timing off

\echo 'building the monthly sums:'
\timing on
create temp table sold_lunar as
select conts, conta, luna, sum(sold) as sold, sum(sold_lei) as sold_lei
from (select conts_db as conts, conta_db as conta, date_trunc('month', data_reg_jurnal)::date as luna,
             val_mon_db as sold, valoare_lei as sold_lei
      from reg_jurnal
      union all
      select conts_cr, conta_cr, date_trunc('month', data_reg_jurnal)::date, -val_mon_cr, -valoare_lei
      from reg_jurnal) x
group by 1, 2, 3;
\timing off
alter table sold_lunar add primary key (conts, conta, luna);
analyze sold_lunar;
select count(*) as monthly_rows from sold_lunar;

-- The initial balances are taken on the first of a month in the demo data, so whole months
-- from that month on count; a day inside a month would need that month's entries from the day.
create temp view sold_din_lunar as
with p as (
    select data_incep from data_list
),
miscari as (
    select si.conts, si.conta, si.sold_db - si.sold_cr as sold, si.sold_db_lei - si.sold_cr_lei as sold_lei
    from sold_initial si, p
    where si.data_sold <= p.data_incep
    union all
    select l.conts, l.conta, l.sold, l.sold_lei
    from sold_lunar l
    join p on l.luna < date_trunc('month', p.data_incep)
    left join sold_initial si on si.conts = l.conts and si.conta = l.conta
    where si.data_sold is null or l.luna >= si.data_sold
    union all
    select r.conts_db, r.conta_db, r.val_mon_db, r.valoare_lei
    from reg_jurnal r
    join p on r.data_reg_jurnal >= date_trunc('month', p.data_incep)
    where r.data_reg_jurnal < jyr_data_incep()
    union all
    select r.conts_cr, r.conta_cr, -r.val_mon_cr, -r.valoare_lei
    from reg_jurnal r
    join p on r.data_reg_jurnal >= date_trunc('month', p.data_incep)
    where r.data_reg_jurnal < jyr_data_incep()
)
select conts, conta,
       round(sum(coalesce(sold, 0))::numeric, 4) as sold,
       round(sum(coalesce(sold_lei, 0))::numeric, 4) as sold_lei
from miscari
group by conts, conta;

\echo 'from the monthly sums, three runs:'
\timing on
\o /dev/null
copy (select * from sold_din_lunar) to stdout;
copy (select * from sold_din_lunar) to stdout;
copy (select * from sold_din_lunar) to stdout;
\o
\timing off

select count(*) filter (where v.conts is null or m.conts is null) as accounts_on_one_side_only,
       count(*) filter (where v.sold_db - v.sold_cr <> m.sold
                           or v.sold_db_lei - v.sold_cr_lei <> m.sold_lei) as accounts_differing,
       max(abs((v.sold_db - v.sold_cr) - m.sold::float8)) as largest_difference
from view_conta_sold_per_incep v
full join sold_din_lunar m on m.conts = v.conts and m.conta = v.conta;
