select cast(left(t.conts, 1) as varchar(1)) as clasa,
t.conts,
s.den_conts,
t.conta,
a.den_conta,
cast(t.sold_init_an_db as double precision) as sold_init_an_db,
cast(t.sold_init_an_cr as double precision) as sold_init_an_cr,
cast(t.rulaj_prec_db as double precision) as rulaj_prec_db,
cast(t.rulaj_prec_cr as double precision) as rulaj_prec_cr,
cast(t.rulaj_per_db as double precision) as rulaj_per_db,
cast(t.rulaj_per_cr as double precision) as rulaj_per_cr,
cast(t.total_sume_db as double precision) as total_sume_db,
cast(t.total_sume_cr as double precision) as total_sume_cr,
cast(greatest(t.total_sume_db - t.total_sume_cr, 0) as double precision) as sold_final_db,
cast(greatest(t.total_sume_cr - t.total_sume_db, 0) as double precision) as sold_final_cr
from
(
select conts,
conta,
sold_init_an_db,
sold_init_an_cr,
rulaj_prec_db,
rulaj_prec_cr,
rulaj_per_db,
rulaj_per_cr,
sold_init_an_db + rulaj_prec_db + rulaj_per_db as total_sume_db,
sold_init_an_cr + rulaj_prec_cr + rulaj_per_cr as total_sume_cr
from
(
select conts,
conta,
coalesce(sum(sold_db), 0) / 10000.0 as sold_init_an_db,
coalesce(sum(sold_cr), 0) / 10000.0 as sold_init_an_cr,
coalesce(sum(valoare_db) filter (where data_reg_jurnal < :pDataIncep), 0) / 10000.0 as rulaj_prec_db,
coalesce(sum(valoare_cr) filter (where data_reg_jurnal < :pDataIncep), 0) / 10000.0 as rulaj_prec_cr,
coalesce(sum(valoare_db) filter (where data_reg_jurnal >= :pDataIncep), 0) / 10000.0 as rulaj_per_db,
coalesce(sum(valoare_cr) filter (where data_reg_jurnal >= :pDataIncep), 0) / 10000.0 as rulaj_per_cr
from
(
select conts,
conta,
cast(null as date) as data_reg_jurnal,
cast(round(sold_db_lei * 10000) as bigint) as sold_db,
cast(round(sold_cr_lei * 10000) as bigint) as sold_cr,
cast(null as bigint) as valoare_db,
cast(null as bigint) as valoare_cr
from view_conta_sold_per_incep
union all
select conts,
conta,
data_reg_jurnal,
cast(null as bigint) as sold_db,
cast(null as bigint) as sold_cr,
cast(round(valoare_db_lei * 10000) as bigint) as valoare_db,
cast(round(valoare_cr_lei * 10000) as bigint) as valoare_cr
from view_contab_rulaj_reg_per
) as m
group by conts,
conta
) as g
where (sold_init_an_db, sold_init_an_cr, rulaj_prec_db, rulaj_prec_cr, rulaj_per_db, rulaj_per_cr)
<> (0, 0, 0, 0, 0, 0)
) as t
left outer join conts s on s.conts = t.conts
left outer join conta a on a.conts = t.conts
and a.conta = t.conta
order by t.conts,
t.conta
