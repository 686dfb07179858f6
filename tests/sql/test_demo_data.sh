#!/usr/bin/env bash
# The demo data: its books balance, each month has thousands of postings and account cards
# with opening lines, several analytic accounts, RON and EUR and balances that change side;
# the demo operators log in; the generator is deterministic and its benchmark month adds
# exactly the postings asked for.
source "$(dirname "$0")/lib.sh"

jyr_fresh_db demo
jyr_load_schema
jyr_load_demo 1

jyr_psql <<'SQL'
do $$
declare
    problem text;
    months int;
begin
    -- Initial balances: debit equals credit in lei.
    if (select abs(sum(sold_db_lei - sold_cr_lei)) from sold_initial) > 0.005 then
        raise exception 'the initial balances do not balance';
    end if;

    -- Every posting has the same value in lei on both sides; in RON accounts the currency
    -- amount is the lei amount, in EUR accounts it converts at a plausible rate.
    select string_agg(distinct format('%s.%s (%s)', c.conts, c.conta, c.moneda), ', ') into problem
    from doc_contare k
    join conta c on (c.conts, c.conta) in ((k.conts, k.conta), (k.conts_coresp, k.conta_coresp))
    where case when (c.conts, c.conta) = (k.conts, k.conta) then k.valoare else k.valoare_coresp end
          not between k.valoare_lei / case when c.moneda = 'RON' then 1 else 5.2 end
                  and k.valoare_lei / case when c.moneda = 'RON' then 1 else 4.8 end;
    if problem is not null then
        raise exception 'posting amounts do not match the accounts'' currencies: %', problem;
    end if;

    -- The journal register holds every posting once, with the same amounts.
    select count(*)::text into problem
    from doc_contare k
    full join reg_jurnal r on r.id_contare = k.id_contare
    where r.id_reg_jurnal is null or k.id_contare is null
       or (r.conts_db, r.conta_db, r.conts_cr, r.conta_cr, r.valoare_lei, r.val_mon_db, r.val_mon_cr)
          is distinct from (k.conts, k.conta, k.conts_coresp, k.conta_coresp, k.valoare_lei,
                            k.valoare, k.valoare_coresp);
    if problem <> '0' then
        raise exception '% postings and register entries do not match', problem;
    end if;

    -- Every invoice is posted for exactly its lines: net and VAT on the partner account.
    select string_agg(x.nr_doc, ', ') into problem
    from (
        select z.nr_doc
        from doc_poz z
        join doc_contare k using (data_doc, tip_doc, nr_doc, scv)
        where z.tip_doc = 'FactCI' and k.conts = '4111'
        group by z.data_doc, z.tip_doc, z.nr_doc, z.scv, z.valoare_lei, z.tip_tratare_tva, z.proc_tva_poz
        having abs(sum(k.valoare_lei) - case when z.tip_tratare_tva = 'INCLUS' then z.valoare_lei
                                             else z.valoare_lei * (1 + coalesce(z.proc_tva_poz, 0) / 100) end) > 0.02
        limit 5
    ) x;
    if problem is not null then
        raise exception 'invoices posted for other amounts than their lines: %', problem;
    end if;

    -- The trial balance at the end of 2026 comes to zero in lei.
    perform set_config('jyr.session_id', 'demo-test', false);
    insert into data_list (data_incep, data_sf) values ('2027-01-01', '2027-01-31');
    if (select abs(sum(sold_db_lei - sold_cr_lei)) from view_conta_sold_per_incep) > 0.05 then
        raise exception 'the trial balance at 1 January 2027 does not balance: %',
            (select sum(sold_db_lei - sold_cr_lei) from view_conta_sold_per_incep);
    end if;
    delete from data_list;

    -- Some thousands of postings in every one of the 24 months.
    select count(*) into months
    from (select date_trunc('month', data_doc) m, count(*) n from doc_contare group by 1) s
    where s.m between '2025-01-01' and '2026-12-01' and s.n between 1000 and 20000;
    if months <> 24 then
        raise exception 'only % of the 24 months have some thousands of postings', months;
    end if;

    -- Chart of accounts: discontinued accounts, both currencies, Romanian and English names.
    if not exists (select from conts where discontinued)
       or not exists (select from conta where discontinued)
       or (select count(distinct moneda) from conta) < 2
       or not exists (select from conts where den_conts ~ '[ăâîșțĂÂÎȘȚ]')
       or (select count(*) from conta_lang where lang = 'engleza') < (select count(*) from conta) / 2 then
        raise exception 'the chart of accounts lacks discontinued accounts, currencies or names';
    end if;

    -- Operators: the two demo logins work, a wrong password does not, and no password is kept
    -- in the clear.
    if (select count(*) from emitent where emitent = 'demo' and operator_parola = 'demo123'::text) <> 1
       or (select count(*) from emitent where emitent = 'ana' and operator_parola = 'ana456'::text) <> 1
       or (select count(*) from emitent where emitent = 'demo' and operator_parola = 'ana456'::text) <> 0 then
        raise exception 'the demo operators cannot log in as documented';
    end if;
    if exists (select from emitent where convert_from(operator_parola, 'UTF8') ~ '(demo123|ana456)') then
        raise exception 'an operator password is stored in the clear';
    end if;
end
$$;

-- Account cards of two months, through the client's statement query.
create temp table card_month (m date);
insert into card_month values ('2025-06-01'), ('2026-03-01');
SQL

for month in 2025-06-01 2026-09-01; do
    {
        echo "delete from data_list;"
        echo "insert into data_list (data_incep, data_sf) values ('$month', (date '$month' + interval '1 month' - interval '1 day')::date);"
        echo "prepare q(text) as"
        jyr_query_text u_frmFisaDeContAnalitica/dsFisaContAnalitic pConts
        echo ";"
        echo "create temp table card_clients as execute q('4111');"
        echo "create temp table card_banks as execute q('5124');"
        cat <<'SQL'
do $$
begin
    if (select count(distinct conta) from card_clients where nr_doc = 'Sold Initial') < 5 then
        raise exception 'the customers card has fewer than five analytic accounts with an opening line';
    end if;
    if (select count(distinct moneda) from card_clients) <> 2 then
        raise exception 'the customers card does not hold both RON and EUR accounts';
    end if;
    if not exists (select conta from card_clients group by conta
                   having count(distinct tip_sold_final) = 2) then
        raise exception 'no customer balance changes side within the month';
    end if;
    if not exists (select from card_banks where moneda = 'EUR' and valoare_db is not null
                   and valoare_db_lei > 4.5 * valoare_db) then
        raise exception 'the EUR bank card has no receipts in EUR';
    end if;
end
$$;
SQL
    } | jyr_psql || jyr_fail "account cards of $month"
done

# The ledger analyses and the tourism settlement check find their edge cases in March 2025.
{
    echo "delete from data_list;"
    echo "insert into data_list (data_incep, data_sf) values ('2025-03-01', '2025-03-31');"
    echo "create temp table postcalcul as"
    jyr_query_text u_frmAnalizaPostcalcul/dsViewPostcRulDet
    echo ";"
    echo "create temp table settlements as"
    jyr_query_text u_frmVerifDecontTurism/dsViewVerifTvaInclus
    echo ";"
    cat <<'SQL'
do $$
declare
    missing text[] := '{}';
begin
    if not exists (select from postcalcul where nr_obiect = '-') then missing := missing || 'no cost object'::text; end if;
    if not exists (select from postcalcul where nr_obiect not like '%-%') then missing := missing || 'a cost object without a hyphen'::text; end if;
    if not exists (select from postcalcul where nr_obiect ~ '^[^-]+-[^-]+$') then missing := missing || 'one hyphen'::text; end if;
    if not exists (select from postcalcul where nr_obiect ~ '^[^-]+-[^-]+-') then missing := missing || 'two hyphens'::text; end if;
    if not exists (select from view_postc_rulaj_det where chelt_ven = 'Cheltuieli') then missing := missing || 'an expense'::text; end if;
    if not exists (select from view_postc_rulaj_det where chelt_ven = 'Venituri') then missing := missing || 'a revenue'::text; end if;
    if not exists (select from view_postc_rulaj_det where chelt_ven not in ('Cheltuieli', 'Venituri')) then missing := missing || 'another kind'::text; end if;
    if not exists (select from view_postc_rulaj_det where chelt_ven is null) then missing := missing || 'no kind'::text; end if;
    if not exists (select from view_postc_rulaj_det where valoare_lei is null) then missing := missing || 'no value'::text; end if;
    if not exists (select from view_postc_rulaj_det v join emitent e on e.emitent = v.emitent_doc
                   where v.loc is null and e.loc is not null) then missing := missing || 'the issuer''s location'::text; end if;
    if not exists (select from postcalcul where loc is null) then missing := missing || 'no location at all'::text; end if;
    if not exists (select from postcalcul where not da_nu_propriu) then missing := missing || 'a partner''s cost object'::text; end if;
    if not exists (select from postcalcul where da_nu_propriu and nr_obiect <> '-') then missing := missing || 'an own cost object'::text; end if;
    if not exists (select from postcalcul where articol = '-fara art/explic') then missing := missing || 'neither article nor explanation'::text; end if;
    if (select count(distinct com_int) from settlements) < 3
       or exists (select from (select com_int, count(distinct tip_doc) t, count(distinct data_doc) d
                               from settlements group by com_int) s where t < 2 or d < 2)
    then missing := missing || 'settlements with lines of several document types and dates'::text; end if;
    if array_length(missing, 1) > 0 then
        raise exception 'March 2025 lacks: %', array_to_string(missing, ', ');
    end if;
end
$$;
SQL
} | jyr_psql || jyr_fail "edge cases of the ledger analyses"

# March 2025 through the journal register, profitability and posting review queries: the cases
# their windows must show are in the demo data.
{
    echo "delete from data_list;"
    echo "insert into data_list (data_incep, data_sf) values ('2025-03-01', '2025-03-31');"
    echo "prepare register(date, date) as"
    jyr_query_text u_frmAnalizaRegistruJurnal/dsAnalizaRegistruJurnal pDataIncep pDataSf
    echo ";"
    echo "create temp table march_register as execute register('2025-03-01', '2025-03-31');"
    echo "prepare review as"
    jyr_query_text u_frmContareDocumente/dsView_Contab_Det
    echo ";"
    echo "create temp table march_review as execute review;"
    echo "prepare ledger as"
    jyr_query_text u_frmAnaliza_Profitabilitate/dsPostcalculRulaj
    echo ";"
    echo "create temp table march_ledger as execute ledger;"
    cat <<'SQL'
do $$
begin
    -- Register entries without a document header: the journal of the postings, of the type.
    if not exists (select from march_register r join tip_doc t using (tip_doc)
                   where r.partener is null and r.jurnal is not null and r.jurnal <> coalesce(t.jurnal, '')
                     and not exists (select from doc d where (d.data_doc, d.tip_doc, d.nr_doc) = (r.data_doc, r.tip_doc, r.nr_doc)))
       or not exists (select from march_register r join tip_doc t using (tip_doc)
                      where r.jurnal = t.jurnal and r.traducere_engleza like '% '
                        and not exists (select from doc d where (d.data_doc, d.tip_doc, d.nr_doc) = (r.data_doc, r.tip_doc, r.nr_doc))
                        and not exists (select from doc_contare k where (k.data_doc, k.tip_doc, k.nr_doc) = (r.data_doc, r.tip_doc, r.nr_doc) and k.jurnal is not null)) then
        raise exception 'the register lacks entries without a document header';
    end if;
    if not exists (select from march_register where traducere_engleza like '=%') then
        raise exception 'no register entry has a debit account without an English name';
    end if;
    if not exists (select from march_review where traducere_engleza like '= -%')
       or not exists (select from march_review where tip_doc = 'FactCI' and canal_vanzare is not null and gr_canal_vanzare is not null)
       or exists (select from march_review where tip_doc <> 'FactCI' and (canal_vanzare is not null or tara_vanzare is not null))
       or not exists (select from march_review where tip_doc <> 'FactCI')
       or not exists (select from march_review where cont_db_ext is null and cont_cr_ext is not null and capitol_bugetar = cont_cr_ext)
       or (select count(distinct da_nu_validat_contabil) from march_review) <> 2 then
        raise exception 'the posting review lacks sales channels, budget chapters, English names or both validation states';
    end if;
    if (select count(distinct chelt_ven) from march_ledger) < 2
       or (select count(distinct com_int) from march_ledger) < 5
       or (select count(distinct nr_obiect) from march_ledger) < 3
       or not exists (select from march_ledger where chelt_ven is null) then
        raise exception 'the ledger lacks expenses, revenues, orders, cost objects or a row without a group';
    end if;
end
$$;
SQL
} | jyr_psql || jyr_fail "the cases of the register, ledger and posting review in March 2025"

# Determinism, and the benchmark month on a small scale.
jyr_fresh_db demo_a
jyr_load_schema
jyr_psql -v scale=0.2 -v big_month=2026-11-17 -v big_rows=20005 -f "$JYR_SQL_DIR/demo_data.sql" >/dev/null
db_a=$PGDATABASE
jyr_fresh_db demo_b
jyr_load_schema
jyr_psql -v scale=0.2 -v big_month=2026-11-17 -v big_rows=20005 -f "$JYR_SQL_DIR/demo_data.sql" >/dev/null
db_b=$PGDATABASE

fingerprint() {
    psql -X -At -d "$1" <<'SQL'
select string_agg(t || ':' || h, ' ' order by t) from (
    select 'doc' t, md5(string_agg(x::text, '|' order by x::text)) h from doc x union all
    select 'doc_poz', md5(string_agg(x::text, '|' order by x::text)) from doc_poz x union all
    select 'doc_contare', md5(string_agg(x::text, '|' order by x::text)) from doc_contare x union all
    select 'reg_jurnal', md5(string_agg(x::text, '|' order by x::text)) from reg_jurnal x union all
    select 'postc_rulaj', md5(string_agg(x::text, '|' order by x::text)) from postc_rulaj x union all
    select 'emitent', md5(string_agg(x::text, '|' order by x::text)) from emitent x union all
    select 'com_int', md5(string_agg(x::text, '|' order by x::text)) from com_int x
) s;
SQL
}
[ "$(fingerprint "$db_a")" = "$(fingerprint "$db_b")" ] || jyr_fail "two runs of the generator differ"

big=$(psql -X -At -d "$db_a" -c "select count(*) from doc_contare where tip_doc = 'BonFis' and data_doc between '2026-11-01' and '2026-11-30';")
[ "$big" = 20005 ] || jyr_fail "the benchmark month holds $big receipt postings instead of 20005"
outside=$(psql -X -At -d "$db_a" -c "select count(*) from doc_contare where tip_doc = 'BonFis' and data_doc not between '2026-11-01' and '2026-11-30';")
[ "$outside" = 0 ] || jyr_fail "$outside receipt postings fall outside the benchmark month"

# The month gives every analysis as many more rows: post-calculation rows of the receipts and
# lines of tourism settlements (with their booking details), all inside the month.
counts=$(psql -X -At -F ' ' -d "$db_a" <<'SQL'
select (select count(*) from postc_rulaj where tip_doc = 'BonFis'),
       (select count(*) from postc_rulaj where tip_doc = 'BonFis'
          and data_doc between '2026-11-01' and '2026-11-30' and com_int like 'MAG-%'),
       (select count(*) from doc_poz z join com_int c using (com_int)
        where c.da_nu_decont_turism and z.nr_doc like 'FT%'),
       (select count(*) from doc_poz z join com_int c using (com_int)
        where c.da_nu_decont_turism and z.nr_doc like 'FT%'
          and z.data_doc between '2026-11-01' and '2026-11-30'
          and c.com_int like 'DT-2611-%'),
       (select count(*) from doc_poz_turism where nr_doc like 'FT%'),
       (select count(*) from doc where tip_doc = 'FactCI' and nr_doc like 'FT%');
SQL
)
[ "$counts" = "20005 20005 20005 20005 20005 2001" ] \
    || jyr_fail "the benchmark month's ledger rows, tourism lines, booking details and invoices: $counts instead of 20005 20005 20005 20005 20005 2001"

echo "demo data passed"
