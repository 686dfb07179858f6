-- Demo data of a Romanian company (JYR Demo Turism & Servicii S.R.L.) for January 2025 to
-- December 2026. Run into a database that has just received schema.sql:
--     psql -v ON_ERROR_STOP=1 -v scale=1 -d <database> -f sql/demo_data.sql
--
-- Demo operators (log in with these; they are demo accounts, change or delete them on any
-- database that is not a throwaway):
--     operator "demo", password "demo123"
--     operator "ana",  password "ana456"
-- The passwords are stored as bcrypt hashes (emitent.operator_parola).
--
-- Variables:
--     scale      multiplies the number of documents per month (default 1: about 3,000
--                postings a month); a decimal such as 0.2 gives a smaller set.
--     big_month  with big_rows: a month (any day of it, e.g. 2026-11-01) that receives
--     big_rows   big_rows more postings (retail receipts, ten postings each, with their
--                documents, lines and journal register entries) on top of its usual ones,
--                as many post-calculation rows and as many tourism settlement lines,
--                for benchmarks: -v big_month=2026-11-01 -v big_rows=1000000
--
-- The generator is deterministic: every choice comes from an md5 hash of a key made of row
-- numbers, so two runs with the same variables give the same rows (bcrypt salts included).

\set ON_ERROR_STOP 1
\set QUIET 1

\if :{?scale}
\else
\set scale 1
\endif
\if :{?big_month}
\else
\set big_month ''
\endif
\if :{?big_rows}
\else
\set big_rows 0
\endif

set client_min_messages = warning;
-- The statements here are run once; compiling their long expressions costs more than it saves.
set jit = off;

begin;

create temp table g_param as
select greatest((:'scale')::numeric, 0.01)                       as scale,
       date_trunc('month', nullif(:'big_month', '')::date)::date as big_month,
       greatest((:'big_rows')::bigint, 0)                        as big_rows;

-- Hash of a key as a non-negative 60-bit integer, and as a number in [0, 1).
create function pg_temp.h(k text) returns bigint
    language sql immutable parallel safe
    as $$ select ('x' || substr(md5(k), 1, 15))::bit(60)::bigint $$;

create function pg_temp.u(k text) returns double precision
    language sql immutable parallel safe
    as $$ select pg_temp.h(k) / 1152921504606846976.0 $$;

-- Monday for a Saturday or Sunday, else the day itself.
create function pg_temp.zi_lucru(d date) returns date
    language sql immutable parallel safe
    as $$ select d + case extract(isodow from d)::int when 6 then 2 when 7 then 1 else 0 end $$;

-- ---------------------------------------------------------------------------------------------
-- Reference data
-- ---------------------------------------------------------------------------------------------

insert into moneda values
    ('RON', 'Leu românesc'),
    ('EUR', 'Euro');

-- One EUR rate a day, from December 2024 to the end of 2026.
insert into curs_valutar (data_curs, moneda, curs)
select d::date, 'EUR',
       round((4.9750 + 0.0350 * sin(n / 23.0) + 0.0100 * pg_temp.u('curs' || n))::numeric, 4)
from generate_series('2024-12-01'::date, '2026-12-31'::date, interval '1 day')
         with ordinality as s(d, n);

insert into capitol_bugetar values
    ('51.02', 'Autorități executive și legislative'),
    ('65.02', 'Învățământ'),
    ('66.02', 'Sănătate'),
    ('67.02', 'Cultură, recreere și religie'),
    ('84.02', 'Transporturi'),
    ('87.02', 'Alte acțiuni economice');

insert into emitent (emitent, den_emitent, operator_parola, loc, discontinued) values
    ('demo', 'Operator Demo',
     convert_to(crypt('demo123', '$2a$08$' || substr(md5('jyr demo salt demo'), 1, 22)), 'UTF8'),
     'BUC', false),
    ('ana', 'Ana Mărgineanu',
     convert_to(crypt('ana456', '$2a$08$' || substr(md5('jyr demo salt ana'), 1, 22)), 'UTF8'),
     'CLJ', false),
    ('mihai', 'Mihai Țăranu', null, 'IAS', false),
    ('ion', 'Ion Străinu', null, 'BUC', true),
    ('import', 'Import automat din facturare', null, null, false);

insert into conts (conts, den_conts, tip_cont, discontinued) values
    ('1012', 'Capital subscris vărsat', 'P', false),
    ('1171', 'Rezultatul reportat', 'B', false),
    ('2131', 'Echipamente tehnologice (mașini, utilaje și instalații de lucru)', 'A', false),
    ('2813', 'Amortizarea instalațiilor și mijloacelor de transport', 'P', false),
    ('371', 'Mărfuri', 'A', false),
    ('401', 'Furnizori', 'P', false),
    ('4111', 'Clienți', 'A', false),
    ('421', 'Personal - salarii datorate', 'P', false),
    ('4423', 'TVA de plată', 'P', false),
    ('4424', 'TVA de recuperat', 'A', false),
    ('4426', 'TVA deductibilă', 'A', false),
    ('4427', 'TVA colectată', 'P', false),
    ('473', 'Decontări din operații în curs de clarificare', 'B', true),
    ('5121', 'Conturi la bănci în lei', 'A', false),
    ('5124', 'Conturi la bănci în valută', 'A', false),
    ('5311', 'Casa în lei', 'A', false),
    ('5314', 'Casa în valută', 'A', false),
    ('6022', 'Cheltuieli privind combustibilii', 'A', false),
    ('604', 'Cheltuieli privind materialele nestocate', 'A', false),
    ('605', 'Cheltuieli privind energia și apa', 'A', false),
    ('607', 'Cheltuieli privind mărfurile', 'A', false),
    ('611', 'Cheltuieli cu întreținerea și reparațiile', 'A', false),
    ('612', 'Cheltuieli cu redevențele, locațiile de gestiune și chiriile', 'A', false),
    ('623', 'Cheltuieli de protocol, reclamă și publicitate', 'A', false),
    ('624', 'Cheltuieli cu transportul de bunuri și personal', 'A', false),
    ('626', 'Cheltuieli poștale și taxe de telecomunicații', 'A', false),
    ('628', 'Alte cheltuieli cu serviciile executate de terți', 'A', false),
    ('641', 'Cheltuieli cu salariile personalului', 'A', false),
    ('6811', 'Cheltuieli de exploatare privind amortizarea imobilizărilor', 'A', false),
    ('704', 'Venituri din servicii prestate', 'P', false),
    ('707', 'Venituri din vânzarea mărfurilor', 'P', false);

create temp table g_partener (
    cod      text primary key,
    rol      text not null,   -- client, client_eur, furnizor, furnizor_eur, persoana
    idx      int  not null,   -- 1.. within the role
    partener text not null,
    tara     text not null,
    oras     text not null,
    articol  text             -- what a supplier invoices
);

insert into g_partener values
    ('C01', 'client', 1, 'Alfa Construcții S.R.L.', 'ROU', 'București', null),
    ('C02', 'client', 2, 'Carpați Expres S.A.', 'ROU', 'Brașov', null),
    ('C03', 'client', 3, 'Dunărea Logistic S.R.L.', 'ROU', 'Galați', null),
    ('C04', 'client', 4, 'Mureș Industrial S.R.L.', 'ROU', 'Târgu Mureș', null),
    ('C05', 'client', 5, 'Transilvania Software S.R.L.', 'ROU', 'Cluj-Napoca', null),
    ('C06', 'client', 6, 'Bucovina Agro S.R.L.', 'ROU', 'Suceava', null),
    ('C07', 'client', 7, 'Oltenia Distribuție S.A.', 'ROU', 'Craiova', null),
    ('C08', 'client', 8, 'Brașov Tours S.R.L.', 'ROU', 'Brașov', null),
    ('C09', 'client', 9, 'Țara Hațegului Pensiuni S.R.L.', 'ROU', 'Hațeg', null),
    ('C10', 'client', 10, 'Pădurea Verde Mobilă S.R.L.', 'ROU', 'Sibiu', null),
    ('C11', 'client', 11, 'Maramureș Lemn S.R.L.', 'ROU', 'Baia Mare', null),
    ('C12', 'client', 12, 'Delta Pescărușul S.R.L.', 'ROU', 'Tulcea', null),
    ('C13', 'client', 13, 'Banat Farm S.R.L.', 'ROU', 'Timișoara', null),
    ('C14', 'client', 14, 'Criș Energie S.A.', 'ROU', 'Oradea', null),
    ('CE01', 'client_eur', 1, 'Alpen Reisen GmbH', 'AUT', 'Innsbruck', null),
    ('CE02', 'client_eur', 2, 'Danube Cruises Kft.', 'HUN', 'Budapest', null),
    ('CE03', 'client_eur', 3, 'Balkan Travel EOOD', 'BGR', 'Sofia', null),
    ('F01', 'furnizor', 1, 'Electrica Furnizare S.A.', 'ROU', 'București', 'ENERGIE'),
    ('F02', 'furnizor', 2, 'Rompetrol Downstream S.R.L.', 'ROU', 'Ploiești', 'CARBURANT'),
    ('F03', 'furnizor', 3, 'Birotica Ardeleană S.R.L.', 'ROU', 'Alba Iulia', 'MAT-BIROU'),
    ('F04', 'furnizor', 4, 'Hotel Cișmigiu S.R.L.', 'ROU', 'București', 'CAZARE-FURN'),
    ('F05', 'furnizor', 5, 'Pensiunea Mărțișor S.R.L.', 'ROU', 'Bran', 'CAZARE-FURN'),
    ('F06', 'furnizor', 6, 'Autocar Moldova S.R.L.', 'ROU', 'Iași', 'TRANSPORT-FURN'),
    ('F07', 'furnizor', 7, 'Tipografia Națională S.A.', 'ROU', 'București', 'PUBLICITATE'),
    ('F08', 'furnizor', 8, 'Service Auto Ștefănești S.R.L.', 'ROU', 'Ștefănești', 'REPARATII'),
    ('F09', 'furnizor', 9, 'Imobiliare Herăstrău S.R.L.', 'ROU', 'București', 'CHIRIE'),
    ('F10', 'furnizor', 10, 'Cafeaua Românească S.R.L.', 'ROU', 'Pitești', 'MRF-CAFEA'),
    ('F11', 'furnizor', 11, 'Hârtia Bistrița S.A.', 'ROU', 'Bistrița', 'MRF-HARTIE'),
    ('F12', 'furnizor', 12, 'Telecom Câmpina S.R.L.', 'ROU', 'Câmpina', 'TELEFONIE'),
    ('FE01', 'furnizor_eur', 1, 'Aegean Hotels S.A.', 'GRC', 'Thessaloniki', 'CAZARE-FURN'),
    ('FE02', 'furnizor_eur', 2, 'Adriatic Resorts d.o.o.', 'HRV', 'Split', 'CAZARE-FURN'),
    ('FE03', 'furnizor_eur', 3, 'Wiener Busreisen GmbH', 'AUT', 'Wien', 'TRANSPORT-FURN'),
    ('P01', 'persoana', 1, 'Ionescu Maria', 'ROU', 'București', null),
    ('P02', 'persoana', 2, 'Popescu Andrei', 'ROU', 'Ploiești', null),
    ('P03', 'persoana', 3, 'Georgescu Ioana', 'ROU', 'Cluj-Napoca', null),
    ('P04', 'persoana', 4, 'Dumitrescu Ștefan', 'ROU', 'Iași', null),
    ('P05', 'persoana', 5, 'Constantinescu Ana-Maria', 'ROU', 'Constanța', null),
    ('P06', 'persoana', 6, 'Vlădescu Mihai', 'ROU', 'Brașov', null),
    ('P07', 'persoana', 7, 'Șerban Elena', 'ROU', 'Timișoara', null),
    ('P08', 'persoana', 8, 'Țurcanu Radu', 'ROU', 'Chișinău', null);

insert into partener (partener, cod_fiscal, cod_cci, da_nu_persoana_juridica, tara, oras)
select partener,
       case when rol = 'persoana' then null
            else 'RO' || (10000000 + pg_temp.h('cui' || cod) % 89999999) end,
       case when rol in ('client', 'furnizor') then 'J' || lpad((pg_temp.h('cci' || cod) % 52)::text, 2, '0') ||
                 '/' || (100 + pg_temp.h('nr' || cod) % 9000) || '/' || (1995 + pg_temp.h('an' || cod) % 28) end,
       rol <> 'persoana', tara, oras
from g_partener;

-- Analytic accounts: [conts, conta, moneda, name, English name (null: none), chapter, discontinued]
create temp table g_conta (
    conts text, conta text, moneda text, den text, den_en text, capitol text, disc boolean
);

insert into g_conta values
    ('1012', '00', 'RON', 'Capital subscris vărsat', 'Subscribed capital paid in', null, false),
    ('1171', '00', 'RON', 'Rezultatul reportat - profit nerepartizat', 'Retained earnings', null, false),
    ('2131', '00', 'RON', 'Echipamente tehnologice', 'Technological equipment', null, false),
    ('2813', '00', 'RON', 'Amortizarea echipamentelor', 'Depreciation of equipment', null, false),
    ('371', 'M01', 'RON', 'Mărfuri - depozit București', 'Goods - Bucharest warehouse', null, false),
    ('371', 'M02', 'RON', 'Mărfuri - depozit Cluj-Napoca', 'Goods - Cluj-Napoca warehouse', null, false),
    ('421', '00', 'RON', 'Salarii datorate', 'Salaries payable', null, false),
    ('4423', '00', 'RON', 'TVA de plată', 'VAT payable', null, false),
    ('4424', '00', 'RON', 'TVA de recuperat', 'VAT receivable', null, false),
    ('4426', '00', 'RON', 'TVA deductibilă', 'Deductible VAT', null, false),
    ('4427', '00', 'RON', 'TVA colectată', 'Output VAT', null, false),
    ('473', '00', 'RON', 'Încasări neidentificate', 'Unidentified receipts', null, true),
    ('5121', 'BT.RON', 'RON', 'Banca Transilvania - cont curent lei', 'Banca Transilvania - current account RON', null, false),
    ('5121', 'BCR.RON', 'RON', 'BCR - cont curent lei', 'BCR - current account RON', null, false),
    ('5121', 'BRD.RON', 'RON', 'BRD - cont închis', 'BRD - closed account', null, true),
    ('5124', 'BT.EUR', 'EUR', 'Banca Transilvania - cont în euro', 'Banca Transilvania - EUR account', null, false),
    ('5124', 'BCR.EUR', 'EUR', 'BCR - cont în euro', 'BCR - EUR account', null, false),
    ('5311', 'CASA.BUC', 'RON', 'Casa în lei - sediu București', 'Cash RON - Bucharest office', null, false),
    ('5311', 'CASA.CLJ', 'RON', 'Casa în lei - punct de lucru Cluj-Napoca', 'Cash RON - Cluj-Napoca office', null, false),
    ('5314', 'CASA.EUR', 'EUR', 'Casa în euro', 'Cash EUR', null, false),
    ('6022', 'BUC', 'RON', 'Combustibili - București', 'Fuel - Bucharest', '84.02', false),
    ('6022', 'CLJ', 'RON', 'Combustibili - Cluj-Napoca', 'Fuel - Cluj-Napoca', '84.02', false),
    ('604', '00', 'RON', 'Materiale nestocate', 'Non-stock materials', '87.02', false),
    ('605', '00', 'RON', 'Energie electrică și apă', 'Electricity and water', '87.02', false),
    ('607', 'M01', 'RON', 'Costul mărfurilor vândute - București', 'Cost of goods sold - Bucharest', null, false),
    ('607', 'M02', 'RON', 'Costul mărfurilor vândute - Cluj-Napoca', 'Cost of goods sold - Cluj-Napoca', null, false),
    ('611', '00', 'RON', 'Întreținere și reparații', 'Maintenance and repairs', '87.02', false),
    ('612', '00', 'RON', 'Chirii', 'Rent', '51.02', false),
    ('623', '00', 'RON', 'Reclamă și publicitate', 'Advertising', '67.02', false),
    ('624', '00', 'RON', 'Transport de bunuri și persoane', 'Transport of goods and people', '84.02', false),
    ('626', '00', 'RON', 'Telecomunicații', 'Telecommunications', null, false),
    ('628', '00', 'RON', 'Alte servicii prestate de terți', 'Other third-party services', null, false),
    ('628', 'TURISM', 'RON', 'Servicii turistice achiziționate', 'Tourism services purchased', '67.02', false),
    ('641', 'BUC', 'RON', 'Salarii - București', 'Salaries - Bucharest', '51.02', false),
    ('641', 'CLJ', 'RON', 'Salarii - Cluj-Napoca', 'Salaries - Cluj-Napoca', '51.02', false),
    ('641', 'IAS', 'RON', 'Salarii - Iași', 'Salaries - Iasi', '51.02', false),
    ('6811', '00', 'RON', 'Amortizarea imobilizărilor', 'Depreciation expense', null, false),
    ('704', 'CONSULT', 'RON', 'Venituri din consultanță', 'Consulting revenue', '87.02', false),
    ('704', 'TRANSP', 'RON', 'Venituri din transport', 'Transport revenue', '84.02', false),
    ('704', 'MENTEN', 'RON', 'Venituri din mentenanță', null, null, false),
    ('704', 'TURISM', 'RON', 'Venituri din servicii turistice', 'Tourism revenue', '67.02', false),
    ('707', 'MARFA', 'RON', 'Venituri din vânzarea mărfurilor', 'Sales of goods', null, false),
    ('4111', 'PF', 'RON', 'Clienți persoane fizice', 'Customers - private individuals', null, false),
    ('401', 'DIVERSI', 'RON', 'Furnizori diverși (neutilizat)', null, null, true);

insert into g_conta
select case when rol like 'client%' then '4111' else '401' end,
       cod,
       case when rol like '%eur' then 'EUR' else 'RON' end,
       case when rol like 'client%' then 'Clienți - ' else 'Furnizori - ' end || partener,
       case when rol like 'client%' then 'Customers - ' else 'Suppliers - ' end || partener,
       null,
       cod = 'C14'
from g_partener
where rol <> 'persoana';

insert into conta (conts, conta, moneda, den_conta, capitol_bugetar, discontinued)
select conts, conta, moneda, den, capitol, disc from g_conta;

insert into conta_lang (conts, conta, lang, den_conta_lang)
select conts, conta, 'engleza', den_en from g_conta where den_en is not null;

insert into activitate values
    ('Servicii', null),
    ('Consultanță IT', 'Servicii'),
    ('Mentenanță', 'Servicii'),
    ('Transport', 'Servicii'),
    ('Turism', null),
    ('Turism intern', 'Turism'),
    ('Turism extern', 'Turism'),
    ('Comerț', null);

insert into gr_chelt_ven_postc values
    ('VENITURI', 'Venituri', null, 'Venituri', false),
    ('VEN_SERVICII', 'Venituri din servicii', 'VENITURI', 'Venituri', false),
    ('VEN_MARFA', 'Venituri din mărfuri', 'VENITURI', 'Venituri', false),
    ('VEN_TURISM', 'Venituri din turism', 'VENITURI', 'Venituri', false),
    ('CH_DIRECTE', 'Cheltuieli directe', null, 'Cheltuieli', true),
    ('CH_MATERIALE', 'Cheltuieli cu materialele', 'CH_DIRECTE', 'Cheltuieli', true),
    ('CH_SERVICII', 'Cheltuieli cu serviciile terților', 'CH_DIRECTE', 'Cheltuieli', true),
    ('CH_MANOPERA', 'Cheltuieli cu manopera', 'CH_DIRECTE', 'Cheltuieli', true),
    ('CH_MARFA', 'Costul mărfurilor vândute', 'CH_DIRECTE', 'Cheltuieli', true),
    ('CH_TURISM', 'Servicii turistice achiziționate', 'CH_DIRECTE', 'Cheltuieli', true),
    ('CH_REGIE', 'Cheltuieli de regie', null, 'Cheltuieli', false);

-- Articles: code, name, unit, group, VAT %, tourism, commission %, base price,
-- account of a sale or purchase (conts, conta), post-calculation group, kind
create temp table g_articol (
    articol text primary key, den text, um text, grupa text, tva numeric, turism boolean,
    comision numeric, pret numeric, conts text, conta text, gr text, fel text
);

insert into g_articol values
    ('SRV-CONSULT', 'Servicii de consultanță IT', 'ora', 'Servicii', 19, false, null, 250, '704', 'CONSULT', 'VEN_SERVICII', 'vanzare'),
    ('SRV-TRANSP', 'Servicii de transport persoane', 'km', 'Servicii', 19, false, null, 6, '704', 'TRANSP', 'VEN_SERVICII', 'vanzare'),
    ('SRV-MENTEN', 'Mentenanță echipamente', 'luna', 'Servicii', 19, false, null, 1800, '704', 'MENTEN', 'VEN_SERVICII', 'vanzare'),
    ('PACHET-TUR', 'Pachet turistic', 'pers', 'Turism', 19, true, 8, 2400, '704', 'TURISM', 'VEN_TURISM', 'turism'),
    ('CAZARE', 'Servicii de cazare', 'noapte', 'Turism', 9, true, 5, 380, '704', 'TURISM', 'VEN_TURISM', 'turism'),
    ('MRF-CAFEA', 'Cafea boabe 1 kg', 'buc', 'Alimentare', 9, false, null, 89, '707', 'MARFA', 'VEN_MARFA', 'marfa'),
    ('MRF-MIERE', 'Miere de salcâm 500 g', 'buc', 'Alimentare', 9, false, null, 42, '707', 'MARFA', 'VEN_MARFA', 'marfa'),
    ('MRF-HARTIE', 'Hârtie copiator A4', 'top', 'Papetărie', 19, false, null, 31, '707', 'MARFA', 'VEN_MARFA', 'marfa'),
    ('MRF-TONER', 'Cartuș toner negru', 'buc', 'Papetărie', 19, false, null, 415, '707', 'MARFA', 'VEN_MARFA', 'marfa'),
    ('ENERGIE', 'Energie electrică', 'kWh', 'Utilități', 19, false, null, 1.1, '605', '00', 'CH_SERVICII', 'cumparare'),
    ('CARBURANT', 'Motorină', 'l', 'Combustibili', 19, false, null, 7.4, '6022', 'BUC', 'CH_MATERIALE', 'cumparare'),
    ('MAT-BIROU', 'Materiale de birou', 'buc', 'Papetărie', 19, false, null, 18, '604', '00', 'CH_MATERIALE', 'cumparare'),
    ('CAZARE-FURN', 'Cazare turiști', 'noapte', 'Turism', 9, true, null, 310, '628', 'TURISM', 'CH_TURISM', 'cumparare'),
    ('TRANSPORT-FURN', 'Transport turiști cu autocarul', 'km', 'Turism', 19, true, null, 5.5, '624', '00', 'CH_TURISM', 'cumparare'),
    ('PUBLICITATE', 'Materiale publicitare', 'buc', 'Servicii', 19, false, null, 3.2, '623', '00', 'CH_SERVICII', 'cumparare'),
    ('REPARATII', 'Reparații autovehicule', 'ora', 'Servicii', 19, false, null, 160, '611', '00', 'CH_SERVICII', 'cumparare'),
    ('CHIRIE', 'Chirie spațiu birouri', 'luna', 'Servicii', 19, false, null, 9500, '612', '00', 'CH_REGIE', 'cumparare'),
    ('TELEFONIE', 'Abonament telefonie și internet', 'luna', 'Utilități', 19, false, null, 740, '626', '00', 'CH_REGIE', 'cumparare');

insert into articol (articol, den_articol, um, grupa_articol, proc_tva_articol, da_nu_servicii_turism,
                     proc_comision_articol)
select articol, den, um, grupa, tva, turism, comision from g_articol;

insert into canal_vanzare values
    ('MAGAZIN', 'Magazin propriu', 'Vânzare directă'),
    ('TELEFON', 'Comenzi telefonice', 'Vânzare directă'),
    ('ONLINE', 'Magazin online', 'Digital'),
    ('AGENTIE', 'Agenții partenere', 'Parteneri');

insert into tip_doc values
    ('FactCI', 'Factură client intern', 'Jurnal de vânzări'),
    ('FactCE', 'Factură client extern', 'Jurnal de vânzări'),
    ('FactFI', 'Factură furnizor intern', 'Jurnal de cumpărări'),
    ('FactFE', 'Factură furnizor extern', 'Jurnal de cumpărări'),
    ('ExtrBc', 'Extras de cont bancar', 'Jurnal de bancă'),
    ('ChitCs', 'Chitanță de casă', 'Jurnal de casă'),
    ('StatSl', 'Stat de salarii', 'Jurnal de salarii'),
    ('NotaCt', 'Notă contabilă', null),
    ('BonFis', 'Bon fiscal', 'Jurnal de vânzări');

-- Work points of the company and the locations they stand for.
create temp table g_loc (loc text primary key, idx int, punct text, casa text, conta_casa text);
insert into g_loc values
    ('BUC', 1, 'Sediu social București', 'Casa sediu București', 'CASA.BUC'),
    ('CLJ', 2, 'Punct de lucru Cluj-Napoca', 'Casa Cluj-Napoca', 'CASA.CLJ'),
    ('IAS', 3, 'Punct de lucru Iași', 'Casa sediu București', 'CASA.BUC');

create temp table g_banca (conta text primary key, conts text, idx int, banca text, iban text);
insert into g_banca values
    ('BT.RON', '5121', 1, 'Banca Transilvania', 'RO49BTRLRONCRT0A12345601'),
    ('BCR.RON', '5121', 2, 'Banca Comercială Română', 'RO72RNCB0072049876540001'),
    ('BRD.RON', '5121', 3, 'BRD - Groupe Société Générale', 'RO02BRDE410SV12345678900'),
    ('BT.EUR', '5124', 1, 'Banca Transilvania', 'RO97BTRLEURCRT0A12345602'),
    ('BCR.EUR', '5124', 2, 'Banca Comercială Română', 'RO45RNCB0072049876540002');

-- ---------------------------------------------------------------------------------------------
-- Months, internal orders, cost objects
-- ---------------------------------------------------------------------------------------------

create temp table g_luna as
select m::date                                          as m,
       (row_number() over (order by m))::int            as mi,
       (m + interval '1 month' - interval '1 day')::date as ms,
       to_char(m, 'YYMM')                               as yymm,
       extract(day from m + interval '1 month' - interval '1 day')::int as zile
from generate_series('2025-01-01'::date, '2026-12-01'::date, interval '1 month') m;

insert into com_int (com_int, den_com_int, gr_com_int, loc, emitent) values
    ('PROIECTE', 'Proiecte de consultanță și mentenanță', 'GRUP', 'BUC', 'demo'),
    ('TURISM', 'Decontări turism', 'GRUP', 'BUC', 'demo'),
    ('REGIE-BUC', 'Regie sediu București', 'REGIE', 'BUC', 'demo'),
    ('REGIE-CLJ', 'Regie punct de lucru Cluj-Napoca', 'REGIE', 'CLJ', 'ana');

-- One project starts every month (from November 2024) and runs three to six months; the
-- projects without a location take the issuer's.
create temp table g_proiect as
select 'PRJ-' || to_char(m, 'YYMM')                            as com_int,
       m::date                                                 as incep,
       (m + make_interval(months => 3 + (pg_temp.h('prj' || m) % 4)::int)
          - interval '1 day')::date                            as sf,
       n
from generate_series('2024-11-01'::date, '2026-12-01'::date, interval '1 month')
         with ordinality as s(m, n);

insert into com_int (com_int, den_com_int, com_int_sup, gr_com_int, loc, loc1, loc2, activitate,
                     eu_punct_lucru, emitent, moneda, val_comanda, data_incep_comanda,
                     data_sf_comanda, data_sf_initiala, data_inchid_comanda)
select p.com_int,
       'Proiect ' || (array['implementare ERP', 'mentenanță rețea', 'audit securitate',
                            'migrare servere', 'instruire utilizatori'])[1 + n % 5]
           || ' ' || to_char(p.incep, 'MM.YYYY'),
       'PROIECTE', 'PROIECT',
       l.loc, left(l.loc, 2), right(l.loc, 1) || (n % 10),
       case when n % 2 = 0 then 'Consultanță IT' else 'Mentenanță' end,
       l.punct,
       case when n % 2 = 0 then 'demo' else 'ana' end,
       'RON',
       round((20000 + 80000 * pg_temp.u('valprj' || n))::numeric, 2),
       p.incep, p.sf, p.sf - 15,
       case
           when p.sf >= '2026-12-01' then null
           when n % 4 = 0 then p.sf - 5      -- closed a few days early: late lines are errors
           else p.sf + 10
       end
from g_proiect p
left join g_loc l on l.idx = 1 + (n % 3) and n % 5 <> 0;

-- Tourism settlements: a dozen a month at scale 1.
create temp table g_decont as
with dest(i, tara, oras, ue) as (
    values (1, 'Grecia', 'Salonic', true), (2, 'Bulgaria', 'Varna', true),
           (3, 'Turcia', 'Antalya', false), (4, 'România', 'Brașov', true),
           (5, 'România', 'Constanța', true), (6, 'Croația', 'Split', true),
           (7, 'Austria', 'Viena', true), (8, 'Egipt', 'Hurghada', false)
)
select 'DT-' || l.yymm || '-' || lpad(k::text, 2, '0')  as com_int,
       l.m, l.mi, k,
       d.tara, d.oras, d.ue,
       (l.m + (pg_temp.h('dtz' || l.mi || '.' || k) % 20)::int) as plecare,
       (3 + pg_temp.h('dtl' || l.mi || '.' || k) % 8)::int      as zile
from g_luna l
cross join g_param p
cross join generate_series(1, greatest(2, round(12 * p.scale))::int) k
join dest d on d.i = 1 + (pg_temp.h('dtd' || l.mi || '.' || k) % 8)::int;

insert into com_int (com_int, den_com_int, com_int_sup, gr_com_int, da_nu_decont_turism, loc,
                     loc1, loc2, activitate, eu_punct_lucru, emitent, moneda, val_comanda,
                     data_incep_comanda, data_sf_comanda, data_sf_initiala, data_inchid_comanda,
                     data_confirmare_decont, tara_plecare, oras_plecare, tara_destinatie,
                     oras_destinatie, da_nu_ue, proc_comision_la_vinzare_romania,
                     proc_comision_la_vinzare_extern)
select d.com_int,
       'Circuit ' || d.oras || ' ' || to_char(d.plecare, 'DD.MM.YYYY'),
       'TURISM',
       case when d.tara = 'România' then 'TURISM_INTERN' else 'TURISM_EXTERN' end,
       true,
       case when d.k % 3 = 0 then 'CLJ' else 'BUC' end,
       case when d.k % 3 = 0 then 'CL' else 'BU' end,
       case when d.k % 3 = 0 then 'J1' else 'C1' end,
       case when d.tara = 'România' then 'Turism intern' else 'Turism extern' end,
       case when d.k % 3 = 0 then 'Punct de lucru Cluj-Napoca' else 'Sediu social București' end,
       case when d.k % 2 = 0 then 'ana' else 'demo' end,
       case when d.tara = 'România' then 'RON' else 'EUR' end,
       round((3000 + 12000 * pg_temp.u('dtv' || d.com_int))::numeric, 2),
       d.plecare,
       d.plecare + d.zile,
       d.plecare + d.zile - (d.k % 3)::int,
       case when d.plecare + d.zile + 20 < '2026-12-01' then d.plecare + d.zile + 20 end,
       case when d.mi < 24 then (d.plecare + d.zile + 3)::timestamp
                               + make_interval(mins => (pg_temp.h('dtc' || d.com_int) % 600)::int + 480)
       end,
       'România',
       case when d.k % 3 = 0 then 'Cluj-Napoca' else 'București' end,
       d.tara, d.oras, d.ue,
       case when d.tara = 'România' then 7 else 5 end,
       case when d.tara = 'România' then 3 else 6 end
from g_decont d;

insert into obiect_urm_chelt (nr_obiect, den_obiect, tip_obiect_urm_chelt,
                              tip_obiect_urm_chelt_grupa, tip_obiect_urm_chelt_subgrupa,
                              partener, magazie, discontinued) values
    ('A12', 'Autoutilitară Ford Transit B-12-JYR', 'VEHICUL', 'MIJLOACE FIXE', 'TRANSPORT', null, 'M01', false),
    ('A12-7', 'Autocar Setra - linia 7', 'VEHICUL', 'MIJLOACE FIXE', 'TRANSPORT', null, 'M01', false),
    ('A12-7-3', 'Autocar Setra - linia 7, revizia 3', 'VEHICUL', 'MIJLOACE FIXE', 'REVIZII', null, 'M01', false),
    ('UT-01-BUC', 'Server sală tehnică București', 'UTILAJ', 'MIJLOACE FIXE', 'IT', null, 'M01', false),
    ('UT-02-CLJ', 'Imprimantă de producție Cluj-Napoca', 'UTILAJ', 'MIJLOACE FIXE', 'BIROTICĂ', null, 'M02', false),
    ('CL-05-SRV', 'Servere client Transilvania Software', 'ECHIPAMENT CLIENT', 'CLIENȚI', 'IT', 'Transilvania Software S.R.L.', null, false),
    ('CL-01-SANT', 'Șantier Alfa Construcții Pipera', 'ȘANTIER', 'CLIENȚI', 'CONSTRUCȚII', 'Alfa Construcții S.R.L.', null, false),
    ('CL-13-LAB', 'Laborator Banat Farm', 'ECHIPAMENT CLIENT', 'CLIENȚI', 'IT', 'Banat Farm S.R.L.', 'M02', false),
    ('CLADIRE-BUC', 'Clădire sediu București', 'CLĂDIRE', 'MIJLOACE FIXE', 'IMOBILE', null, null, false),
    ('OB-VECHI', 'Copiator scos din uz', 'UTILAJ', 'MIJLOACE FIXE', 'BIROTICĂ', null, 'M01', true);

create temp table g_obiect as
select nr_obiect, (row_number() over (order by nr_obiect))::int as idx
from obiect_urm_chelt where not discontinued;

-- ---------------------------------------------------------------------------------------------
-- Invoices: headers (g_doc) and lines (g_poz)
-- ---------------------------------------------------------------------------------------------

create temp table g_doc (
    data_doc date, tip_doc text, nr_doc text, cod text, partener text, emitent text, loc text,
    moneda text, curs numeric, cheie text, primary key (data_doc, tip_doc, nr_doc)
);

-- Sales invoices to Romanian customers and private individuals.
insert into g_doc
with f as (
    select l.*, k, 'fci.' || l.mi || '.' || k as cheie
    from g_luna l
    cross join g_param p
    cross join generate_series(1, greatest(1, round(300 * p.scale))::int) k
), c as (
    select f.*,
           (f.m + (pg_temp.h(cheie || 'z') % f.zile)::int)::date as data_doc,
           case
               when pg_temp.u(cheie || 'p') < 0.18
                   then 'P0' || (1 + pg_temp.h(cheie || 'c') % 8)
               else 'C' || lpad((1 + pg_temp.h(cheie || 'c') % (case when f.mi <= 2 then 14 else 13 end))::text, 2, '0')
           end as cod,
           (array['demo', 'demo', 'demo', 'demo', 'ana', 'ana', 'ana', 'mihai', 'import', 'import'])
               [1 + pg_temp.h(cheie || 'e') % 10] as emitent
    from f
)
select c.data_doc, 'FactCI',
       'JYR' || c.yymm || lpad((row_number() over (partition by c.mi order by c.data_doc, c.k))::text, 5, '0'),
       c.cod, g.partener, c.emitent, coalesce(e.loc, 'BUC'), 'RON', 1, c.cheie
from c
join g_partener g on g.cod = c.cod
join emitent e on e.emitent = c.emitent;

-- Invoices in euro to foreign customers.
insert into g_doc
select d.data_doc, 'FactCE',
       'JYRE' || f.yymm || lpad((row_number() over (partition by f.mi order by d.data_doc, f.k))::text, 4, '0'),
       g.cod, g.partener, 'demo', 'BUC', 'EUR', cv.curs, f.cheie
from (select l.*, k, 'fce.' || l.mi || '.' || k as cheie
      from g_luna l cross join g_param p
      cross join generate_series(1, greatest(1, round(20 * p.scale))::int) k) f
cross join lateral (select (f.m + (pg_temp.h(f.cheie || 'z') % f.zile)::int)::date as data_doc) d
join g_partener g on g.rol = 'client_eur' and g.idx = 1 + pg_temp.h(f.cheie || 'c') % 3
join curs_valutar cv on cv.moneda = 'EUR' and cv.data_curs = d.data_doc;

-- Supplier invoices, Romanian and foreign; the supplier's own number is kept.
insert into g_doc
select d.data_doc, 'FactFI',
       left(upper(regexp_replace(g.partener, '[^A-Za-z]', '', 'g')), 4) || f.yymm ||
           lpad((pg_temp.h(f.cheie || 'n') % 100000)::text, 5, '0'),
       g.cod, g.partener,
       case when pg_temp.h(f.cheie || 'e') % 3 = 0 then 'ana' else 'demo' end,
       case when pg_temp.h(f.cheie || 'e') % 3 = 0 then 'CLJ' else 'BUC' end,
       'RON', 1, f.cheie
from (select l.*, k, 'ffi.' || l.mi || '.' || k as cheie
      from g_luna l cross join g_param p
      cross join generate_series(1, greatest(1, round(140 * p.scale))::int) k) f
cross join lateral (select (f.m + (pg_temp.h(f.cheie || 'z') % f.zile)::int)::date as data_doc) d
join g_partener g on g.rol = 'furnizor' and g.idx = 1 + pg_temp.h(f.cheie || 'c') % 12
on conflict do nothing;

insert into g_doc
select d.data_doc, 'FactFE',
       'INV-' || f.yymm || '-' || lpad((pg_temp.h(f.cheie || 'n') % 10000)::text, 4, '0'),
       g.cod, g.partener, 'demo', 'BUC', 'EUR', cv.curs, f.cheie
from (select l.*, k, 'ffe.' || l.mi || '.' || k as cheie
      from g_luna l cross join g_param p
      cross join generate_series(1, greatest(1, round(10 * p.scale))::int) k) f
cross join lateral (select (f.m + (pg_temp.h(f.cheie || 'z') % f.zile)::int)::date as data_doc) d
join g_partener g on g.rol = 'furnizor_eur' and g.idx = 1 + pg_temp.h(f.cheie || 'c') % 3
join curs_valutar cv on cv.moneda = 'EUR' and cv.data_curs = d.data_doc
on conflict do nothing;

create temp table g_poz (
    data_doc date, tip_doc text, nr_doc text, scv int, articol text, cant numeric, pret numeric,
    moneda text, curs numeric,
    valoare numeric,        -- in the document's currency; VAT included for tourism lines
    net_mon numeric,        -- without VAT, in the document's currency
    net_lei numeric, tva_lei numeric, cost_lei numeric, proc_tva numeric,
    tip_tratare_tva text, grup_tip_tva text,
    conts text, conta text,           -- revenue or expense account of the line
    conts_p text, conta_p text,       -- partner account
    vanzare boolean, com_int text, nr_obiect text, gr text, activitate text, lot text,
    canal text, tara text, loc text, cheie text
);

-- Lines of the sales invoices: private individuals buy tourism, companies services and goods;
-- service lines are booked to a running project.
insert into g_poz
with linii as (
    select d.*, s.scv, d.cheie || '.' || s.scv as lk
    from g_doc d
    cross join lateral generate_series(1, (1 + pg_temp.h(d.cheie || 'n') %
        case when d.cod like 'P%' then 2 else 4 end)::int) s(scv)
    where d.tip_doc = 'FactCI'
), alese as (
    select l.*,
           case
               when l.cod like 'P%' then (array['PACHET-TUR', 'CAZARE'])[1 + pg_temp.h(l.lk || 'a') % 2]
               else (array['SRV-CONSULT', 'SRV-TRANSP', 'SRV-MENTEN', 'MRF-CAFEA', 'MRF-MIERE',
                           'MRF-HARTIE', 'MRF-TONER'])[1 + pg_temp.h(l.lk || 'a') % 7]
           end as articol
    from linii l
), cant as (
    select a.*, ga.tva, ga.turism, ga.pret, ga.conts, ga.conta, ga.gr, ga.fel,
           case a.articol
               when 'SRV-CONSULT' then 4 + pg_temp.h(a.lk || 'q') % 37
               when 'SRV-TRANSP' then 50 + pg_temp.h(a.lk || 'q') % 551
               when 'SRV-MENTEN' then 1
               when 'PACHET-TUR' then 1 + pg_temp.h(a.lk || 'q') % 4
               when 'CAZARE' then 2 + pg_temp.h(a.lk || 'q') % 9
               else 5 + pg_temp.h(a.lk || 'q') % 56
           end::numeric as q,
           round((ga.pret * (0.9 + 0.2 * pg_temp.u(a.lk || 'r')))::numeric, 2) as pr
    from alese a
    join g_articol ga using (articol)
), val as (
    select c.*, round(c.q * c.pr, 2) as v
    from cant c
)
select v.data_doc, v.tip_doc, v.nr_doc, v.scv, v.articol, v.q, v.pr, 'RON', 1,
       v.v,
       case when v.turism then round(v.v * 100 / (100 + v.tva), 2) else v.v end,
       case when v.turism then round(v.v * 100 / (100 + v.tva), 2) else v.v end,
       case when v.turism then v.v - round(v.v * 100 / (100 + v.tva), 2) else round(v.v * v.tva / 100, 2) end,
       case when v.fel = 'marfa' then round(v.v * 0.72, 2) else 0 end,
       v.tva,
       case when v.turism then 'INCLUS' else 'NORMAL' end,
       case when v.turism then 'Regim special agenții de turism' else 'Taxare normală' end,
       v.conts, v.conta,
       '4111', case when v.cod like 'P%' then 'PF' else v.cod end,
       true,
       case
           when v.turism then 'DT-' || to_char(v.data_doc, 'YYMM') || '-' ||
                lpad((1 + pg_temp.h(v.lk || 'd') % greatest(2, round(12 * p.scale)))::text, 2, '0')
           when v.articol in ('SRV-CONSULT', 'SRV-MENTEN') and pg_temp.u(v.lk || 'o') < 0.8
               then 'PRJ-' || to_char(date_trunc('month', v.data_doc)
                                      - make_interval(months => (pg_temp.h(v.lk || 'j') % 3)::int), 'YYMM')
       end,
       case
           when v.articol in ('SRV-CONSULT', 'SRV-MENTEN') and pg_temp.u(v.lk || 'b') < 0.8
               then (select o.nr_obiect from g_obiect o
                     where o.idx = 1 + pg_temp.h(v.lk || 'x') % 9)
       end,
       v.gr,
       case v.fel when 'marfa' then 'Comerț' when 'turism' then 'Turism intern' else 'Servicii' end,
       case when v.fel = 'marfa' then 'L' || to_char(v.data_doc, 'YYMM') || '-' || (1 + pg_temp.h(v.lk || 'l') % 9) end,
       case
           when v.turism then (array['AGENTIE', 'ONLINE'])[1 + pg_temp.h(v.lk || 'k') % 2]
           else (array['MAGAZIN', 'TELEFON', 'ONLINE', 'MAGAZIN'])[1 + pg_temp.h(v.lk || 'k') % 4]
       end,
       case when pg_temp.h(v.lk || 't') % 15 = 0 then 'MDA' else 'ROU' end,
       v.loc, v.lk
from val v
cross join g_param p;

-- Euro invoices: consulting and transport, without VAT (services abroad).
insert into g_poz
select d.data_doc, d.tip_doc, d.nr_doc, s.scv, a.articol, q.q, q.pr, 'EUR', d.curs,
       round(q.q * q.pr, 2), round(q.q * q.pr, 2), round(round(q.q * q.pr, 2) * d.curs, 2), 0, 0,
       0, 'SCUTIT', 'Prestări servicii în afara României',
       a.conts, a.conta, '4111', d.cod, true, null, null, a.gr, 'Servicii', null, 'AGENTIE',
       g.tara, d.loc, d.cheie || '.' || s.scv
from g_doc d
join g_partener g on g.cod = d.cod
cross join lateral generate_series(1, (1 + pg_temp.h(d.cheie || 'n') % 2)::int) s(scv)
join g_articol a on a.articol = case when pg_temp.h(d.cheie || s.scv || 'a') % 2 = 0
                                     then 'SRV-CONSULT' else 'SRV-TRANSP' end
cross join lateral (
    select case when a.articol = 'SRV-CONSULT' then 8 + pg_temp.h(d.cheie || s.scv || 'q') % 80
                else 200 + pg_temp.h(d.cheie || s.scv || 'q') % 1800 end::numeric as q,
           round(a.pret / 4.95 * (0.9 + 0.2 * pg_temp.u(d.cheie || s.scv || 'r'))::numeric, 2) as pr
) q
where d.tip_doc = 'FactCE';

-- Lines of the supplier invoices: each supplier sells its own article; tourism suppliers
-- are booked to a settlement of the month, some expenses to projects, rent and telephone to
-- the overhead orders.
insert into g_poz
with linii as (
    select d.*, s.scv, d.cheie || '.' || s.scv as lk, g.articol
    from g_doc d
    join g_partener g on g.cod = d.cod
    cross join lateral generate_series(1, (1 + pg_temp.h(d.cheie || 'n') % 3)::int) s(scv)
    where d.tip_doc in ('FactFI', 'FactFE')
), cant as (
    select l.*, ga.den, ga.tva, ga.turism, ga.pret, ga.gr, ga.fel,
           case
               when ga.fel = 'vanzare' or ga.articol like 'MRF-%' then '371'
               else ga.conts
           end as c_s,
           case
               when ga.articol like 'MRF-%' then case when l.loc = 'CLJ' then 'M02' else 'M01' end
               when ga.articol = 'CARBURANT' then case when l.loc = 'CLJ' then 'CLJ' else 'BUC' end
               else ga.conta
           end as c_a,
           case l.articol
               when 'ENERGIE' then 800 + pg_temp.h(l.lk || 'q') % 5200
               when 'CARBURANT' then 40 + pg_temp.h(l.lk || 'q') % 360
               when 'MAT-BIROU' then 10 + pg_temp.h(l.lk || 'q') % 190
               when 'CAZARE-FURN' then 2 + pg_temp.h(l.lk || 'q') % 19
               when 'TRANSPORT-FURN' then 100 + pg_temp.h(l.lk || 'q') % 800
               when 'PUBLICITATE' then 200 + pg_temp.h(l.lk || 'q') % 2800
               when 'REPARATII' then 2 + pg_temp.h(l.lk || 'q') % 18
               when 'CHIRIE' then 1
               when 'TELEFONIE' then 1
               else 20 + pg_temp.h(l.lk || 'q') % 180
           end::numeric as q,
           round((ga.pret * case when ga.articol like 'MRF-%' then 0.7 else 1 end
                  * case when l.moneda = 'EUR' then 1 / 4.95 else 1 end
                  * (0.9 + 0.2 * pg_temp.u(l.lk || 'r')))::numeric, 2) as pr
    from linii l
    join g_articol ga on ga.articol = l.articol
)
select c.data_doc, c.tip_doc, c.nr_doc, c.scv, c.articol, c.q, c.pr, c.moneda, c.curs,
       round(c.q * c.pr, 2),
       round(c.q * c.pr, 2),
       round(round(c.q * c.pr, 2) * c.curs, 2),
       case when c.moneda = 'EUR' then 0 else round(round(c.q * c.pr, 2) * c.tva / 100, 2) end,
       0,
       case when c.moneda = 'EUR' then 0 else c.tva end,
       case when c.moneda = 'EUR' then 'TAXARE_INV' else 'NORMAL' end,
       case when c.moneda = 'EUR' then 'Taxare inversă' else 'Taxare normală' end,
       c.c_s, c.c_a,
       '401', c.cod,
       false,
       case
           when c.turism then 'DT-' || to_char(c.data_doc, 'YYMM') || '-' ||
                lpad((1 + pg_temp.h(c.lk || 'd') % greatest(2, round(12 * p.scale)))::text, 2, '0')
           when c.articol in ('CHIRIE', 'TELEFONIE')
               then case when c.loc = 'CLJ' then 'REGIE-CLJ' else 'REGIE-BUC' end
           when c.articol not like 'MRF-%' and pg_temp.u(c.lk || 'o') < 0.3
               then 'PRJ-' || to_char(date_trunc('month', c.data_doc)
                                      - make_interval(months => (pg_temp.h(c.lk || 'j') % 3)::int), 'YYMM')
       end,
       case
           when c.articol in ('CARBURANT', 'REPARATII') and pg_temp.u(c.lk || 'b') < 0.85
               then (array['A12', 'A12-7', 'A12-7-3'])[1 + pg_temp.h(c.lk || 'x') % 3]
           when not c.turism and c.articol not like 'MRF-%' and pg_temp.u(c.lk || 'b') < 0.3
               then (select o.nr_obiect from g_obiect o
                     where o.idx = 1 + pg_temp.h(c.lk || 'x') % 9)
       end,
       case when c.articol like 'MRF-%' then null else c.gr end,
       case when c.turism then 'Turism extern' else null end,
       case when c.articol like 'MRF-%' then 'L' || to_char(c.data_doc, 'YYMM') || '-' || (1 + pg_temp.h(c.lk || 'l') % 9) end,
       null, null, c.loc, c.lk
from cant c
cross join g_param p;

-- ---------------------------------------------------------------------------------------------
-- Opening balances on 1 January 2025
-- ---------------------------------------------------------------------------------------------

create temp table g_sold (conts text, conta text, sold numeric, sold_mon numeric);

insert into g_sold values
    ('2131', '00', 184500.00, null),
    ('2813', '00', -46200.00, null),
    ('371', 'M01', 23850.40, null),
    ('371', 'M02', 9120.75, null),
    ('5121', 'BT.RON', 86420.15, null),
    ('5121', 'BCR.RON', 41870.60, null),
    ('5121', 'BRD.RON', 1500.00, null),
    ('5124', 'BT.EUR', round(12000 * 4.9743, 2), 12000),
    ('5124', 'BCR.EUR', round(3500 * 4.9743, 2), 3500),
    ('5311', 'CASA.BUC', 3480.50, null),
    ('5311', 'CASA.CLJ', 1250.00, null),
    ('5314', 'CASA.EUR', round(400 * 4.9743, 2), 400),
    ('4111', 'CE01', round(4200 * 4.9743, 2), 4200),
    ('401', 'FE01', round(-2600 * 4.9743, 2), -2600),
    ('421', '00', -52000.00, null),
    ('4423', '00', -18350.00, null),
    ('1012', '00', -200000.00, null);

insert into g_sold
select '4111', cod, round((2000 + 18000 * pg_temp.u('si' || cod))::numeric, 2), null::numeric
from g_partener where rol = 'client'
union all
select '401', cod, -round((1000 + 14000 * pg_temp.u('si' || cod))::numeric, 2), null
from g_partener where rol = 'furnizor';

-- Retained earnings balance the opening trial balance.
insert into g_sold select '1171', '00', -sum(sold), null from g_sold;

insert into sold_initial (conts, conta, data_sold, sold_db, sold_cr, sold_db_lei, sold_cr_lei)
select conts, conta, '2025-01-01',
       greatest(coalesce(sold_mon, sold), 0), greatest(-coalesce(sold_mon, sold), 0),
       greatest(sold, 0), greatest(-sold, 0)
from g_sold;

-- ---------------------------------------------------------------------------------------------
-- Postings of the invoices
-- ---------------------------------------------------------------------------------------------

create temp table g_post (
    data_doc date, tip_doc text, nr_doc text, scv int, explicatie text,
    conts text, conta text, conts_coresp text, conta_coresp text,
    valoare_lei numeric, val_mon numeric, deb_cred text, reprezentind text, imp_taxa text,
    casa text, banca_eu text, cont_banca_eu text, loc text, com_int text, cheie text
);

insert into g_post
select p.data_doc, p.tip_doc, p.nr_doc, p.scv,
       left(case when p.vanzare then 'Factura ' else 'Factura furnizor ' end || p.nr_doc || ' - ' ||
            a.den, 100),
       v.conts, v.conta, v.conts_coresp, v.conta_coresp, v.lei, v.mon,
       v.deb_cred, v.reprezentind, v.imp_taxa, null, null, null, p.loc, p.com_int, p.cheie || v.fel
from g_poz p
join g_articol a on a.articol = p.articol
cross join lateral (
    values
        ('n', case when p.vanzare then p.conts_p else p.conts end,
              case when p.vanzare then p.conta_p else p.conta end,
              case when p.vanzare then p.conts else p.conts_p end,
              case when p.vanzare then p.conta else p.conta_p end,
              p.net_lei, case when p.moneda = 'EUR' then p.net_mon end,
              case when p.vanzare then 'C' else 'D' end,
              case when p.vanzare then 'Venit' else 'Cheltuială' end, null),
        ('t', case when p.vanzare then p.conts_p else '4426' end,
              case when p.vanzare then p.conta_p else '00' end,
              case when p.vanzare then '4427' else p.conts_p end,
              case when p.vanzare then '00' else p.conta_p end,
              p.tva_lei, null::numeric,
              case when p.vanzare then 'C' else 'D' end,
              case when p.vanzare then 'TVA colectată' else 'TVA deductibilă' end,
              'TVA ' || p.proc_tva || '%'),
        ('c', '607', case when p.loc = 'CLJ' then 'M02' else 'M01' end,
              '371', case when p.loc = 'CLJ' then 'M02' else 'M01' end,
              p.cost_lei, null::numeric, 'C', 'Descărcare gestiune', null)
) v(fel, conts, conta, conts_coresp, conta_coresp, lei, mon, deb_cred, reprezentind, imp_taxa)
where v.lei <> 0;

-- ---------------------------------------------------------------------------------------------
-- Payments and receipts (bank statements and cash receipts)
-- ---------------------------------------------------------------------------------------------

create temp table g_plata (
    data date, fel text, conts_t text, conta_t text, conts_p text, conta_p text,
    incasare boolean, valoare_lei numeric, val_mon numeric, partener text, ref text,
    reprezentind text, loc text, cheie text
);

-- Companies pay each invoice some weeks later, mostly in full, some in two parts, some more
-- (an advance); two customers pay each month's invoices in advance on its first working day
-- instead, so their balances swing from credit back to debit within every month.
insert into g_plata
with tot as (
    select d.data_doc, d.tip_doc, d.nr_doc, d.cod, d.partener, d.loc, d.moneda, d.cheie,
           sum(p.net_lei + p.tva_lei) as lei, sum(p.net_mon + case when p.moneda = 'EUR' then 0 else p.tva_lei end) as mon
    from g_doc d
    join g_poz p using (data_doc, tip_doc, nr_doc)
    group by d.data_doc, d.tip_doc, d.nr_doc, d.cod, d.partener, d.loc, d.moneda, d.cheie
), plan as (
    select t.*,
           case
               -- private individuals pay at the desk within a few days
               when t.cod like 'P%' then t.data_doc + (pg_temp.h(t.cheie || 'pc') % 5)::int
               else pg_temp.zi_lucru(t.data_doc + case when t.tip_doc like 'FactC%' then 5 else 10 end
                                     + (pg_temp.h(t.cheie || 'pz') % 40)::int)
           end as data_plata,
           case
               when t.cod like 'P%' then 1
               when pg_temp.h(t.cheie || 'pf') % 20 = 0 and t.tip_doc = 'FactCI' then 1.25
               when pg_temp.h(t.cheie || 'pf') % 20 in (1, 2) then 0.5
               else 1
           end as factor
    from tot t
    where t.cod not in ('C08', 'C12')
), rate as (
    -- A part payment is followed by the rest a month later.
    select pl.data_doc, pl.tip_doc, pl.nr_doc, pl.cod, pl.partener, pl.loc, pl.moneda, pl.lei,
           pl.mon, r.cheie, r.data_plata, r.factor
    from plan pl
    cross join lateral (
        values (pl.cheie, pl.data_plata, pl.factor),
               (pl.cheie || 'rest', pg_temp.zi_lucru(pl.data_plata + 30), 1 - pl.factor)
    ) r(cheie, data_plata, factor)
    where r.factor > 0
)
select pl.data_plata,
       case when pl.cod like 'P%' then 'casa' else 'banca' end,
       case when pl.cod like 'P%' then '5311' when pl.moneda = 'EUR' then '5124' else '5121' end,
       case
           when pl.cod like 'P%' then case when pl.loc = 'CLJ' then 'CASA.CLJ' else 'CASA.BUC' end
           when pl.moneda = 'EUR' then case when pg_temp.h(pl.cheie || 'pb') % 3 = 0 then 'BCR.EUR' else 'BT.EUR' end
           else case when pg_temp.h(pl.cheie || 'pb') % 3 = 0 then 'BCR.RON' else 'BT.RON' end
       end,
       case when pl.tip_doc like 'FactC%' then '4111' else '401' end,
       case when pl.cod like 'P%' then 'PF' else pl.cod end,
       pl.tip_doc like 'FactC%',
       case when pl.moneda = 'EUR' then round(round(pl.mon * pl.factor, 2) * cv.curs::numeric, 2)
            else round(pl.lei * pl.factor, 2) end,
       case when pl.moneda = 'EUR' then round(pl.mon * pl.factor, 2) end,
       pl.partener, pl.nr_doc,
       case when pl.factor > 1 then 'Încasare factură și avans'
            when pl.tip_doc like 'FactC%' then 'Încasare factură' else 'Plată factură' end,
       pl.loc, pl.cheie
from rate pl
join curs_valutar cv on cv.moneda = 'EUR' and cv.data_curs = pl.data_plata
where pl.data_plata <= '2026-12-31';

insert into g_plata
select pg_temp.zi_lucru(l.m), 'banca', '5121', 'BT.RON', '4111', c.cod, true,
       round(sum(p.net_lei + p.tva_lei), 2), null, g.partener,
       'avans ' || to_char(l.m, 'MM.YYYY'), 'Avans client', 'BUC', 'av' || c.cod || l.mi
from g_luna l
cross join (values ('C08'), ('C12')) c(cod)
join g_partener g on g.cod = c.cod
join g_doc d on d.cod = c.cod and date_trunc('month', d.data_doc) = l.m
join g_poz p using (data_doc, tip_doc, nr_doc)
group by l.m, l.mi, c.cod, g.partener;

-- Balances taken over on 1 January 2025 are settled in January.
insert into g_plata
select pg_temp.zi_lucru(('2025-01-05'::date + (pg_temp.h('sp' || s.conta) % 25)::int)),
       'banca',
       case when s.sold_mon is null then '5121' else '5124' end,
       case when s.sold_mon is null then 'BT.RON' else 'BT.EUR' end,
       s.conts, s.conta, s.conts = '4111',
       round(abs(s.sold_mon) * cv.curs::numeric, 2), abs(s.sold_mon), g.partener,
       'sold 31.12.2024', case when s.conts = '4111' then 'Încasare sold inițial' else 'Plată sold inițial' end,
       'BUC', 'sp' || s.conta
from g_sold s
join g_partener g on g.cod = s.conta
join curs_valutar cv on cv.moneda = 'EUR'
                    and cv.data_curs = pg_temp.zi_lucru(('2025-01-05'::date + (pg_temp.h('sp' || s.conta) % 25)::int))
where s.conts in ('4111', '401') and s.sold_mon is not null;

insert into g_plata
select pg_temp.zi_lucru(('2025-01-05'::date + (pg_temp.h('sp' || s.conta) % 25)::int)),
       'banca', '5121', 'BCR.RON', s.conts, s.conta, s.conts = '4111', abs(s.sold), null,
       g.partener, 'sold 31.12.2024',
       case when s.conts = '4111' then 'Încasare sold inițial' else 'Plată sold inițial' end,
       'BUC', 'sp' || s.conta
from g_sold s
join g_partener g on g.cod = s.conta
where s.conts in ('4111', '401') and s.sold_mon is null and s.conta not in ('C08', 'C12');

-- Salaries of a month are paid on the 10th of the next one; those of December 2024 are
-- among the opening balances.
create temp table g_salariu as
select l.m, l.ms, l.yymm, g.loc, g.idx,
       round(((array[62000, 38000, 21000])[g.idx] * p.scale * (0.97 + 0.06 * pg_temp.u('sal' || l.mi || g.loc)))::numeric, 2) as brut
from g_luna l cross join g_loc g cross join g_param p;

insert into g_plata
select pg_temp.zi_lucru((m + interval '1 month 9 days')::date), 'banca', '5121', 'BT.RON',
       '421', '00', false, sum(brut), null::numeric, null, 'salarii ' || to_char(m, 'MM.YYYY'),
       'Plată salarii', 'BUC', 'sal' || yymm
from g_salariu
where m < '2026-12-01'
group by m, yymm
union all
select '2025-01-10', 'banca', '5121', 'BT.RON', '421', '00', false, 52000, null, null,
       'salarii 12.2024', 'Plată salarii', 'BUC', 'sal2412'
union all
select '2025-01-24', 'banca', '5121', 'BCR.RON', '4423', '00', false, 18350, null, null,
       'TVA 12.2024', 'Plată TVA', 'BUC', 'tva2412'
union all
select '2025-01-15', 'banca', '5121', 'BT.RON', '5121', 'BRD.RON', true, 1500, null, null,
       'închidere cont BRD', 'Transfer între conturi', 'BUC', 'brd';

-- Cash collected at the desks is taken to the bank on the last working day of the month.
insert into g_plata
select (l.ms - case extract(isodow from l.ms)::int when 6 then 1 when 7 then 2 else 0 end),
       'banca', '5121', 'BT.RON', '5311', c.conta_t, true, round(sum(c.valoare_lei) * 0.9, 2), null,
       null, 'depunere numerar', 'Depunere numerar', 'BUC', 'dep' || l.mi || c.conta_t
from g_luna l
join g_plata c on c.fel = 'casa' and date_trunc('month', c.data) = l.m
group by l.m, l.ms, l.mi, c.conta_t;

-- Unidentified receipts of the first quarter of 2025, cleared by notes on the 20th.
insert into g_plata
select pg_temp.zi_lucru(l.m + 4 + 3 * k), 'banca', '5121', 'BT.RON', '473', '00', true,
       round((1500 + 6000 * pg_temp.u('473' || l.mi || k))::numeric, 2), null, null,
       'încasare neidentificată', 'Încasare de clarificat', 'BUC', '473.' || l.mi || '.' || k
from g_luna l cross join generate_series(1, 3) k
where l.mi <= 3;

-- Bank statements: one document per bank account and day.
create temp table g_extras as
select data, conta_t, conts_t,
       'EB' || (array['BTL', 'BCL', 'BRL', 'BTE', 'BCE'])[
           case conta_t when 'BT.RON' then 1 when 'BCR.RON' then 2 when 'BRD.RON' then 3
                        when 'BT.EUR' then 4 else 5 end] || to_char(data, 'YYMMDD') as nr_doc
from g_plata
where fel = 'banca'
group by data, conta_t, conts_t;

create temp table g_plata_doc as
select pl.*,
       case when pl.fel = 'banca' then 'ExtrBc' else 'ChitCs' end as tip_doc,
       case when pl.fel = 'banca' then e.nr_doc
            else 'CH' || case when pl.conta_t = 'CASA.CLJ' then 'CLJ' else 'BUC' end
                 || to_char(pl.data, 'YYMM')
                 || lpad((row_number() over (partition by pl.conta_t, date_trunc('month', pl.data)
                                             order by pl.data, pl.cheie))::text, 4, '0')
       end as nr_doc,
       case when pl.fel = 'banca'
            then (row_number() over (partition by pl.fel, pl.conta_t, pl.data order by pl.cheie))::int
            else 1 end as scv
from g_plata pl
left join g_extras e on pl.fel = 'banca' and e.data = pl.data and e.conta_t = pl.conta_t;

insert into g_post
select d.data, d.tip_doc, d.nr_doc, d.scv,
       left(d.reprezentind || ' ' || coalesce(d.partener, '') || ' ' || d.ref, 100),
       case when d.incasare then d.conts_t else d.conts_p end,
       case when d.incasare then d.conta_t else d.conta_p end,
       case when d.incasare then d.conts_p else d.conts_t end,
       case when d.incasare then d.conta_p else d.conta_t end,
       d.valoare_lei, d.val_mon,
       case when d.incasare then 'D' else 'C' end,
       d.reprezentind, null,
       case when d.fel = 'casa' then g.casa end,
       case when d.fel = 'banca' then b.banca end,
       case when d.fel = 'banca' then b.iban end,
       d.loc, null, d.cheie
from g_plata_doc d
left join g_banca b on b.conta = d.conta_t
left join g_loc g on g.conta_casa = d.conta_t and g.loc = coalesce(d.loc, 'BUC')
where d.valoare_lei <> 0;

-- Notes clearing the unidentified receipts: kept without a document header, as they came
-- from the old bookkeeping program.
insert into g_post
select pl.data + 15, 'NotaCt', 'NC' || to_char(pl.data, 'YYMM') || '473', row_number() over (partition by date_trunc('month', pl.data) order by pl.cheie),
       'Clarificare încasare neidentificată din ' || to_char(pl.data, 'DD.MM.YYYY'),
       '473', '00', '4111', (array['C01', 'C02', 'C03', 'C05', 'C07'])[1 + pg_temp.h(pl.cheie || 'cl') % 5],
       pl.valoare_lei, null, 'D', 'Clarificare', null, null, null, null, 'BUC', null, pl.cheie || 'cl'
from g_plata pl
where pl.conts_p = '473';

-- Payroll, depreciation and the monthly VAT settlement.
insert into g_post
select s.ms, 'StatSl', 'SS' || s.yymm, s.idx, 'Salarii ' || to_char(s.m, 'MM.YYYY') || ' - ' || g.punct,
       '641', s.loc, '421', '00', s.brut, null::numeric, 'D', 'Salarii brute', null, null, null, null,
       s.loc, null::text, 'ss' || s.yymm || s.loc
from g_salariu s join g_loc g using (loc)
union all
select l.ms, 'NotaCt', 'NC' || l.yymm || 'AMO', 1, 'Amortizare ' || to_char(l.m, 'MM.YYYY'),
       '6811', '00', '2813', '00', 1850.00, null, 'D', 'Amortizare lunară', null, null, null,
       null, 'BUC', null, 'amo' || l.yymm
from g_luna l;

insert into g_post
with t as (
    select l.m, l.ms, l.yymm,
           coalesce(sum(p.valoare_lei) filter (where p.conts_coresp = '4427'), 0) as colectata,
           coalesce(sum(p.valoare_lei) filter (where p.conts = '4426'), 0) as deductibila
    from g_luna l
    left join g_post p on date_trunc('month', p.data_doc) = l.m
    group by l.m, l.ms, l.yymm
)
select t.ms, 'NotaCt', 'NC' || t.yymm || 'TVA', v.scv, 'Regularizare TVA ' || to_char(t.m, 'MM.YYYY'),
       v.conts, '00', v.conts_coresp, '00', v.lei, null, 'D', 'Regularizare TVA', null, null, null,
       null, 'BUC', null, 'tva' || t.yymm || v.scv
from t
cross join lateral (values
    (1, '4427', '4426', least(t.colectata, t.deductibila)),
    (2, '4427', '4423', greatest(t.colectata - t.deductibila, 0)),
    (3, '4424', '4426', greatest(t.deductibila - t.colectata, 0))
) v(scv, conts, conts_coresp, lei)
where v.lei <> 0;

-- VAT payable is paid on the 25th of the next month.
create temp table g_tva_plata as
select pg_temp.zi_lucru((date_trunc('month', p.data_doc) + interval '1 month 24 days')::date) as data,
       p.valoare_lei, to_char(p.data_doc, 'MM.YYYY') as luna
from g_post p
where p.tip_doc = 'NotaCt' and p.conts_coresp = '4423'
  and p.data_doc < '2026-12-01';

insert into g_post
select t.data, 'ExtrBc', 'EBBCL' || to_char(t.data, 'YYMMDD'),
       100 + row_number() over (partition by t.data order by t.luna),
       'Plată TVA ' || t.luna, '4423', '00', '5121', 'BCR.RON', t.valoare_lei, null, 'C',
       'Plată TVA', null, null, 'Banca Comercială Română', 'RO72RNCB0072049876540001', 'BUC',
       null, 'tvap' || t.luna
from g_tva_plata t;

-- ---------------------------------------------------------------------------------------------
-- Documents, lines, postings and the journal register
-- ---------------------------------------------------------------------------------------------

-- The lines, postings, register and ledger are loaded without their foreign keys and
-- secondary indexes, which are put back (and so checked) once, set-based, at the end.
create temp table g_restaurare (ordine serial, ddl text);

insert into g_restaurare (ddl)
select pg_get_indexdef(i.indexrelid)
from pg_index i
where i.indrelid in ('doc_poz'::regclass, 'doc_poz_turism'::regclass, 'doc_contare'::regclass,
                     'reg_jurnal'::regclass, 'postc_rulaj'::regclass)
  and not i.indisprimary
order by i.indexrelid;

insert into g_restaurare (ddl)
select format('alter table %s add constraint %I %s', c.conrelid::regclass, c.conname,
              pg_get_constraintdef(c.oid))
from pg_constraint c
where c.contype = 'f'
  and c.conrelid in ('doc_poz'::regclass, 'doc_poz_turism'::regclass, 'doc_contare'::regclass,
                     'reg_jurnal'::regclass, 'postc_rulaj'::regclass)
order by c.oid;

do $$
declare
    r record;
begin
    for r in
        select c.conrelid::regclass as tabel, c.conname
        from pg_constraint c
        where c.contype = 'f'
          and c.conrelid in ('doc_poz'::regclass, 'doc_poz_turism'::regclass,
                             'doc_contare'::regclass, 'reg_jurnal'::regclass,
                             'postc_rulaj'::regclass)
        order by c.conrelid = 'doc_poz'::regclass, c.oid
    loop
        execute format('alter table %s drop constraint %I', r.tabel, r.conname);
    end loop;
    for r in
        select i.indexrelid::regclass as idx
        from pg_index i
        where i.indrelid in ('doc_poz'::regclass, 'doc_poz_turism'::regclass,
                             'doc_contare'::regclass, 'reg_jurnal'::regclass,
                             'postc_rulaj'::regclass)
          and not i.indisprimary
    loop
        execute format('drop index %s', r.idx);
    end loop;
end
$$;

insert into doc (data_doc, tip_doc, nr_doc, partener, partener_punct_lucru, emitent, magazie_sursa,
                 jurnal, da_nu_validat_contabil, companie_emitenta, doc_id_ext, data_ins)
select x.data_doc, x.tip_doc, x.nr_doc, x.partener,
       case when x.partener is not null and x.cod not like 'P%' then 'Sediu ' || coalesce(g.oras, '') end,
       x.emitent,
       case when x.tip_doc in ('FactCI', 'FactFI') then case when x.loc = 'CLJ' then 'M02' else 'M01' end end,
       case when x.tip_doc = 'NotaCt' then 'Jurnal de operațiuni diverse' end,
       x.data_doc < '2026-11-01' or pg_temp.h(x.nr_doc || 'val') % 3 = 0,
       'JYR Demo Turism & Servicii S.R.L.',
       100000000 + pg_temp.h(x.tip_doc || x.nr_doc || x.data_doc) % 900000000,
       x.data_doc + (pg_temp.h(x.nr_doc || 'ins') % 3)::int
from (
    select data_doc, tip_doc, nr_doc, cod, partener, emitent, loc from g_doc
    union all
    select data, 'ExtrBc', nr_doc, null, null, 'import', 'BUC' from g_extras
    union all
    select data, tip_doc, nr_doc, min(conta_p), min(partener),
           case when min(loc) = 'CLJ' then 'ana' else 'demo' end, min(loc)
    from g_plata_doc where tip_doc = 'ChitCs' group by data, tip_doc, nr_doc
    union all
    select ms, 'StatSl', 'SS' || yymm, null, null, 'mihai', 'IAS' from g_luna
    union all
    select ms, 'NotaCt', 'NC' || yymm || s.sufix, null, null, 'demo', 'BUC'
    from g_luna cross join (values ('AMO'), ('TVA'), ('REG')) s(sufix)
    union all
    select distinct data, 'ExtrBc', 'EBBCL' || to_char(data, 'YYMMDD'), null, null, 'import', 'BUC'
    from g_tva_plata
) x
left join g_partener g on g.cod = x.cod
on conflict do nothing;

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, conts, conta, cant,
                     pret, moneda, curs, valoare, valoare_lei, proc_tva_poz, tip_tratare_tva,
                     grup_tip_tva, com_int, nr_obiect, gr_chelt_ven_postc, activitate, lot,
                     locatie_magazie, data_expirare, da_nu_in_postcalcul, canal_vanzare,
                     tara_vanzare, doc_poz_id_ext, data_ins, data_crono, modificat, detaliu_text,
                     grup_detaliu, obs_aproviz, da_nu_returnare_piese_inlocuite, urm_incasare,
                     urm_plata, adaos)
select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol,
       case
           when p.com_int like 'PRJ-%' then 'Etapa ' || (1 + pg_temp.h(p.cheie || 'et') % 4)
           when p.com_int like 'DT-%' then left('Circuit ' || c.oras_destinatie, 50)
       end,
       p.conts, p.conta, p.cant, p.pret, p.moneda, p.curs, p.valoare,
       round(p.valoare * p.curs, 2),
       case when p.com_int like 'DT-%' and pg_temp.h(p.cheie || 'tv') % 3 = 0 then null else p.proc_tva end,
       p.tip_tratare_tva, p.grup_tip_tva, p.com_int, p.nr_obiect, p.gr, p.activitate, p.lot,
       case when p.articol like 'MRF-%' then 'Raft ' || (1 + pg_temp.h(p.cheie || 'rf') % 12) end,
       case when p.articol in ('MRF-CAFEA', 'MRF-MIERE') then p.data_doc + 365 end,
       p.com_int is not null,
       case when p.tip_doc = 'FactCI' then p.canal end,
       case when p.tip_doc = 'FactCI' then p.tara end,
       500000000 + pg_temp.h(p.cheie || 'idp') % 400000000,
       p.data_doc,
       p.data_doc + make_interval(secs => (28800 + pg_temp.h(p.cheie || 'cr') % 36000)::int),
       pg_temp.h(p.cheie || 'mod') % 17 = 0,
       case when p.com_int like 'DT-%' then 'Grup ' || (2 + pg_temp.h(p.cheie || 'gp') % 30) || ' persoane' end,
       case when p.com_int like 'DT-%' then 'Servicii turistice' when p.articol like 'MRF-%' then 'Mărfuri' end,
       case when not p.vanzare and pg_temp.h(p.cheie || 'ob') % 9 = 0 then 'Livrare la depozit, recepție cu aviz' end,
       false,
       p.vanzare,
       not p.vanzare,
       case when p.articol like 'MRF-%' and p.vanzare then 38.89
            when p.com_int like 'DT-%' and p.vanzare then 12.5 end
from g_poz p
left join com_int c on c.com_int = p.com_int;

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, conts, conta, moneda, curs, valoare,
                     valoare_lei, doc_poz_id_ext, data_ins, data_crono, detaliu_text, urm_incasare,
                     urm_plata)
select d.data, d.tip_doc, d.nr_doc, d.scv, d.conts_p, d.conta_p,
       case when d.val_mon is null then 'RON' else 'EUR' end,
       case when d.val_mon is null then 1 else round(d.valoare_lei / d.val_mon, 4) end,
       coalesce(d.val_mon, d.valoare_lei), d.valoare_lei,
       500000000 + pg_temp.h(d.cheie || 'idp') % 400000000,
       d.data, d.data + time '09:30', left(d.reprezentind || ' ' || d.ref, 100), d.incasare, not d.incasare
from g_plata_doc d
where d.valoare_lei <> 0
on conflict do nothing;

insert into doc_poz_turism (data_doc, tip_doc, nr_doc, scv, nr_bilet, furnizor, cod_rezervare_furn,
                            val_furn_previz, mon_furn, da_nu_voucher, data_confirmare,
                            comision_calculat)
select p.data_doc, p.tip_doc, p.nr_doc, p.scv,
       case when p.articol = 'PACHET-TUR' then 'BLT' || lpad((pg_temp.h(p.cheie || 'bl') % 10000000)::text, 7, '0') end,
       case when p.vanzare then (array['Hotel Cișmigiu S.R.L.', 'Pensiunea Mărțișor S.R.L.',
                                       'Aegean Hotels S.A.', 'Adriatic Resorts d.o.o.'])[1 + pg_temp.h(p.cheie || 'fu') % 4]
            else g.partener end,
       'RZ-' || upper(substr(md5(p.cheie || 'rz'), 1, 8)),
       round(p.valoare * 0.8, 2),
       case when p.vanzare then 'RON' else p.moneda end,
       p.vanzare and pg_temp.h(p.cheie || 'vc') % 2 = 0,
       case when p.vanzare and pg_temp.h(p.cheie || 'vc') % 2 = 0 then p.data_doc + 2 end,
       case when p.vanzare then round(p.net_lei * coalesce(a.comision, 0) / 100, 2) end
from g_poz p
join g_doc d using (data_doc, tip_doc, nr_doc)
left join g_partener g on g.cod = d.cod
left join g_articol a on a.articol = p.articol
where p.com_int like 'DT-%';

insert into doc_contare (data_doc, tip_doc, nr_doc, scv, aplicatie, jurnal, explicatie, conts, conta,
                         conts_coresp, conta_coresp, valoare, valoare_coresp, valoare_lei, deb_cred,
                         reprezentind, imp_taxa, casa, banca_eu, cont_banca_eu, eu_punct_lucru,
                         eu_punct_lucru_coresp, eu_punct_lucru_procesare, data_contare, da_nu_contare)
select p.data_doc, p.tip_doc, p.nr_doc, p.scv,
       case p.tip_doc
           when 'FactCI' then 'Facturare' when 'FactCE' then 'Facturare'
           when 'FactFI' then 'Aprovizionare' when 'FactFE' then 'Aprovizionare'
           when 'ExtrBc' then 'Trezorerie' when 'ChitCs' then 'Casierie'
           when 'StatSl' then 'Salarizare' else 'Contabilitate'
       end,
       t.jurnal,
       p.explicatie,
       p.conts, p.conta, p.conts_coresp, p.conta_coresp,
       case when ca.moneda = 'RON' then p.valoare_lei else coalesce(p.val_mon, round(p.valoare_lei / 4.97, 2)) end,
       case when cc.moneda = 'RON' then p.valoare_lei else coalesce(p.val_mon, round(p.valoare_lei / 4.97, 2)) end,
       p.valoare_lei,
       p.deb_cred, p.reprezentind, p.imp_taxa, p.casa, p.banca_eu, p.cont_banca_eu,
       g.punct, g.punct, g.punct,
       least(p.data_doc + (pg_temp.h(p.cheie || 'dc') % 3)::int,
             (date_trunc('month', p.data_doc) + interval '1 month' - interval '1 day')::date),
       pg_temp.h(p.cheie || 'nc') % 97 <> 0
from g_post p
join conta ca on ca.conts = p.conts and ca.conta = p.conta
join conta cc on cc.conts = p.conts_coresp and cc.conta = p.conta_coresp
left join tip_doc t on t.tip_doc = p.tip_doc
left join g_loc g on g.loc = coalesce(p.loc, 'BUC')
order by p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.cheie;

-- ---------------------------------------------------------------------------------------------
-- Post-calculation ledger
-- ---------------------------------------------------------------------------------------------

-- Expenses and revenues of the lines booked to orders, with the stock account of goods.
insert into postc_rulaj (data_doc, tip_doc, nr_doc, scv, scv_det, explicatie, articol,
                         detaliu_articol, com_int, nr_obiect, conts, conta, conts_gest, conta_gest,
                         gr_chelt_ven_postc, valoare_lei, valoare_lei_totala, ore, coef_ore, cant,
                         nr_inv, lot, magazie_sursa, da_nu_regie, da_nu_in_postcalcul)
select p.data_doc, p.tip_doc, p.nr_doc, p.scv, 1,
       left(a.den || ' - ' || p.nr_doc, 100),
       case when pg_temp.h(p.cheie || 'pa') % 25 = 0 then null else p.articol end,
       case
           when p.com_int like 'PRJ-%' and pg_temp.h(p.cheie || 'pd') % 4 <> 0
               then 'Etapa ' || (1 + pg_temp.h(p.cheie || 'et') % 4)
       end,
       p.com_int, p.nr_obiect, p.conts, p.conta,
       case when p.articol like 'MRF-%' then '371' end,
       case when p.articol like 'MRF-%' then case when p.loc = 'CLJ' then 'M02' else 'M01' end end,
       coalesce(p.gr, case when p.vanzare then 'VEN_SERVICII' else 'CH_MATERIALE' end),
       p.net_lei, p.net_lei + p.tva_lei, null, null, p.cant,
       case when p.nr_obiect is not null then 2000 + pg_temp.h(p.nr_obiect) % 7000 end,
       p.lot,
       case when p.articol like 'MRF-%' then case when p.loc = 'CLJ' then 'M02' else 'M01' end end,
       p.com_int like 'REGIE-%', true
from g_poz p
join g_articol a on a.articol = p.articol
where p.com_int is not null;

-- Hours worked on the running projects, valued from the payroll of the month.
insert into postc_rulaj (data_doc, tip_doc, nr_doc, scv, scv_det, explicatie, com_int, nr_obiect,
                         conts, conta, gr_chelt_ven_postc, valoare_lei, valoare_lei_totala, ore,
                         coef_ore, cant, da_nu_regie, da_nu_in_postcalcul)
select l.ms, 'StatSl', 'SS' || l.yymm, 1 + (pr.n % 3)::int, w.k,
       'Manoperă ' || pr.com_int || ' - ' || (array['analiză', 'dezvoltare', 'testare', 'instalare'])[w.k],
       pr.com_int,
       case when w.k = 4 then (select o.nr_obiect from g_obiect o where o.idx = 1 + (pr.n % 9)::int) end,
       '641', (array['BUC', 'CLJ', 'IAS'])[1 + (pr.n % 3)::int], 'CH_MANOPERA',
       round(o.ore * o.coef * 48, 2), round(o.ore * o.coef * 48 * 1.0225, 2), o.ore, o.coef, o.ore,
       false, true
from g_luna l
join g_proiect pr on pr.incep <= l.m and pr.sf >= l.m
cross join generate_series(1, 4) w(k)
cross join lateral (
    select (8 + pg_temp.h('ore' || pr.com_int || l.mi || w.k) % 60)::numeric as ore,
           case when pg_temp.h('coef' || pr.com_int || l.mi || w.k) % 5 = 0 then 1.25 else 1.00 end as coef
) o;

-- Overheads allocated to the running projects at month end (the ledger view leaves them out).
insert into postc_rulaj (data_doc, tip_doc, nr_doc, scv, scv_det, explicatie, com_int, conts, conta,
                         gr_chelt_ven_postc, valoare_lei, valoare_lei_totala, da_nu_regie,
                         da_nu_regie_repartizata, da_nu_in_postcalcul)
select l.ms, 'NotaCt', 'NC' || l.yymm || 'REG', pr.n::int, 1,
       'Regie repartizată ' || to_char(l.m, 'MM.YYYY'), pr.com_int, '612', '00', 'CH_REGIE',
       round((800 + 1200 * pg_temp.u('reg' || pr.com_int || l.mi))::numeric, 2),
       round((800 + 1200 * pg_temp.u('reg' || pr.com_int || l.mi))::numeric, 2),
       true, true, true
from g_luna l
join g_proiect pr on pr.incep <= l.m and pr.sf >= l.m;

-- ---------------------------------------------------------------------------------------------
-- The optional benchmark month: retail receipts, five lines and ten postings each
-- ---------------------------------------------------------------------------------------------

-- Its lines, postings and ledger rows go in by date, as the documents of a month are booked day
-- by day: a table's order on disk then follows its dates as it does in a database in use.

create temp table g_bon as
select n as bon,
       (p.big_month + ((n * 7919) % extract(day from p.big_month + interval '1 month' - interval '1 day')::bigint)::int) as data_doc,
       'BF' || lpad(n::text, 8, '0') as nr_doc,
       case when n % 3 = 0 then 'CLJ' else 'BUC' end as loc
from g_param p
cross join generate_series(1, (p.big_rows + 9) / 10) n
where p.big_month is not null and p.big_rows > 0;

insert into doc (data_doc, tip_doc, nr_doc, partener, emitent, magazie_sursa, jurnal,
                 da_nu_validat_contabil, companie_emitenta, doc_id_ext, data_ins)
select b.data_doc, 'BonFis', b.nr_doc, null, case when b.loc = 'CLJ' then 'ana' else 'demo' end,
       case when b.loc = 'CLJ' then 'M02' else 'M01' end, null, false,
       'JYR Demo Turism & Servicii S.R.L.', 1000000000 + b.bon, b.data_doc
from g_bon b;

create temp table g_bon_linie as
select b.*, s.scv,
       (array['MRF-CAFEA', 'MRF-MIERE', 'MRF-HARTIE', 'MRF-TONER'])[1 + ((b.bon * 5 + s.scv) * 2654435761 % 4294967296) % 4] as articol,
       1 + ((b.bon * 5 + s.scv) * 40503 % 65536) % 6 as cant
from g_bon b
cross join generate_series(1, 5) s(scv);

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, conts, conta, cant, pret, moneda, curs,
                     valoare, valoare_lei, proc_tva_poz, tip_tratare_tva, grup_tip_tva,
                     da_nu_in_postcalcul, doc_poz_id_ext, data_ins, urm_incasare)
select l.data_doc, 'BonFis', l.nr_doc, l.scv, l.articol, '707', 'MARFA', l.cant, a.pret, 'RON', 1,
       round(l.cant * a.pret, 2), round(l.cant * a.pret, 2), a.tva, 'NORMAL', 'Taxare normală',
       false, 2000000000 + l.bon * 10 + l.scv, l.data_doc, false
from g_bon_linie l
join g_articol a using (articol)
order by l.data_doc, l.nr_doc, l.scv;

insert into doc_contare (data_doc, tip_doc, nr_doc, scv, aplicatie, jurnal, explicatie, conts, conta,
                         conts_coresp, conta_coresp, valoare, valoare_coresp, valoare_lei, deb_cred,
                         reprezentind, imp_taxa, casa, eu_punct_lucru, eu_punct_lucru_coresp,
                         eu_punct_lucru_procesare, data_contare, da_nu_contare)
select l.data_doc, 'BonFis', l.nr_doc, l.scv, 'Casă de marcat', 'Jurnal de vânzări',
       'Bon fiscal ' || l.nr_doc || ' - ' || a.den,
       '5311', g.conta_casa, v.conts, v.conta, v.lei, v.lei, v.lei, 'C', v.reprezentind,
       v.imp_taxa, g.casa, g.punct, g.punct, g.punct, l.data_doc, true
from g_bon_linie l
join g_articol a using (articol)
join g_loc g on g.loc = l.loc
cross join lateral (
    values ('707', 'MARFA', round(l.cant * a.pret, 2), 'Venit', null),
           ('4427', '00', round(round(l.cant * a.pret, 2) * a.tva / 100, 2), 'TVA colectată', 'TVA ' || a.tva || '%')
) v(conts, conta, lei, reprezentind, imp_taxa)
cross join g_param p
where (l.bon - 1) * 10 + (l.scv - 1) * 2 + case v.conts when '707' then 1 else 2 end <= p.big_rows
order by l.data_doc, l.nr_doc, l.scv, v.conts desc;

-- The receipts in the post-calculation ledger, as many rows as postings: each line's revenue
-- and the cost of its goods, on the store's order.
insert into com_int (com_int, den_com_int, gr_com_int, loc, loc1, loc2, activitate, eu_punct_lucru,
                     emitent, moneda, data_incep_comanda, data_sf_comanda, data_sf_initiala)
select 'MAG-' || g.loc, 'Vânzări cu amănuntul ' || g.punct, 'MAGAZIN', g.loc, left(g.loc, 2),
       right(g.loc, 1) || '0', 'Comerț', g.punct,
       case when g.loc = 'CLJ' then 'ana' else 'demo' end, 'RON', p.big_month,
       (p.big_month + interval '1 month' - interval '1 day')::date,
       (p.big_month + interval '1 month' - interval '1 day')::date
from g_loc g
cross join g_param p
where g.loc in ('BUC', 'CLJ') and p.big_month is not null and p.big_rows > 0;

insert into postc_rulaj (data_doc, tip_doc, nr_doc, scv, scv_det, explicatie, articol, com_int,
                         conts, conta, conts_gest, conta_gest, gr_chelt_ven_postc, valoare_lei,
                         valoare_lei_totala, cant, magazie_sursa, da_nu_regie, da_nu_in_postcalcul)
select l.data_doc, 'BonFis', l.nr_doc, l.scv, v.scv_det,
       left(v.fel || ' ' || a.den || ' - ' || l.nr_doc, 100), l.articol, 'MAG-' || l.loc,
       v.conts, v.conta, '371', v.magazie, v.gr, v.lei,
       case when v.scv_det = 1 then round(v.lei * (1 + a.tva / 100), 2) else v.lei end,
       l.cant, v.magazie, false, true
from g_bon_linie l
join g_articol a using (articol)
cross join lateral (
    values (1, 'Vânzare', '707', 'MARFA', 'VEN_MARFA', round(l.cant * a.pret, 2),
            case when l.loc = 'CLJ' then 'M02' else 'M01' end),
           (2, 'Cost', '607', case when l.loc = 'CLJ' then 'M02' else 'M01' end, 'CH_MARFA',
            round(l.cant * a.pret / 1.3889, 2), case when l.loc = 'CLJ' then 'M02' else 'M01' end)
) v(scv_det, fel, conts, conta, gr, lei, magazie)
cross join g_param p
where (l.bon - 1) * 10 + (l.scv - 1) * 2 + v.scv_det <= p.big_rows
order by l.data_doc, l.nr_doc, l.scv, v.scv_det;

-- As many tourism lines: invoices of ten lines (packages and nights, half of them with the VAT
-- included) on the month's tourism settlements, with their booking details.
create temp table g_bilet as
with decont as (
    select g.com_int, (row_number() over (order by g.com_int) - 1)::int as i, count(*) over () as n
    from g_decont g
    join g_param p on g.m = p.big_month
),
parteneri as (
    select array_agg(partener order by partener) as nume from partener
)
select f.factura, s.scv,
       'FT' || lpad(f.factura::text, 8, '0') as nr_doc,
       (p.big_month + ((f.factura * 7919) % extract(day from p.big_month + interval '1 month' - interval '1 day')::bigint)::int) as data_doc,
       d.com_int,
       case when s.scv % 2 = 1 then 'PACHET-TUR' else 'CAZARE' end as articol,
       1 + (f.factura * 10 + s.scv) % 4 as cant,
       pa.nume[1 + f.factura % cardinality(pa.nume)] as partener
from g_param p
cross join parteneri pa
cross join generate_series(1, (p.big_rows + 9) / 10) f(factura)
cross join generate_series(1, 10) s(scv)
join decont d on d.i = f.factura % d.n
where p.big_month is not null and p.big_rows > 0 and (f.factura - 1) * 10 + s.scv <= p.big_rows;

insert into doc (data_doc, tip_doc, nr_doc, partener, emitent, magazie_sursa, jurnal,
                 da_nu_validat_contabil, companie_emitenta, doc_id_ext, data_ins)
select distinct on (b.factura) b.data_doc, 'FactCI', b.nr_doc, b.partener,
       case when b.factura % 2 = 0 then 'ana' else 'demo' end, null, null, false,
       'JYR Demo Turism & Servicii S.R.L.', 3000000000 + b.factura, b.data_doc
from g_bilet b
order by b.factura;

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, conts, conta, cant,
                     pret, moneda, curs, valoare, valoare_lei, proc_tva_poz, tip_tratare_tva,
                     grup_tip_tva, com_int, gr_chelt_ven_postc, activitate, da_nu_in_postcalcul,
                     doc_poz_id_ext, data_ins, data_crono, detaliu_text, grup_detaliu,
                     urm_incasare, adaos)
select b.data_doc, 'FactCI', b.nr_doc, b.scv, b.articol,
       left('Circuit ' || c.oras_destinatie, 50), '704', 'TURISM', b.cant, a.pret, 'RON', 1,
       round(b.cant * a.pret, 2), round(b.cant * a.pret, 2),
       case when b.factura % 3 = 0 then null else a.tva end,
       case when b.factura % 2 = 0 then 'INCLUS' else 'NORMAL' end,
       case when b.factura % 2 = 0 then 'Regim special agenții de turism' else 'Taxare normală' end,
       b.com_int, 'VEN_TURISM', c.activitate, true, 4000000000 + b.factura * 10 + b.scv, b.data_doc,
       b.data_doc + time '10:00', 'Grup ' || (2 + b.factura % 30) || ' persoane',
       'Servicii turistice', true, 12.5
from g_bilet b
join g_articol a using (articol)
join com_int c on c.com_int = b.com_int
order by b.data_doc, b.nr_doc, b.scv;

insert into doc_poz_turism (data_doc, tip_doc, nr_doc, scv, nr_bilet, furnizor, cod_rezervare_furn,
                            val_furn_previz, mon_furn, da_nu_voucher, data_confirmare,
                            comision_calculat)
select b.data_doc, 'FactCI', b.nr_doc, b.scv,
       case when b.articol = 'PACHET-TUR' then 'BLT' || lpad((b.factura * 10 + b.scv)::text, 9, '0') end,
       (array['Hotel Cișmigiu S.R.L.', 'Pensiunea Mărțișor S.R.L.', 'Aegean Hotels S.A.',
              'Adriatic Resorts d.o.o.'])[1 + (b.factura + b.scv) % 4],
       'RZ-' || upper(substr(md5(b.nr_doc || b.scv), 1, 8)),
       round(b.cant * a.pret * 0.8, 2), 'RON', b.scv % 2 = 0,
       case when b.scv % 2 = 0 then b.data_doc + 2 end,
       round(b.cant * a.pret * coalesce(a.comision, 0) / 100, 2)
from g_bilet b
join g_articol a using (articol)
order by b.data_doc, b.nr_doc, b.scv;

-- ---------------------------------------------------------------------------------------------
-- Journal register: one entry per posting
-- ---------------------------------------------------------------------------------------------

insert into reg_jurnal (data_reg_jurnal, data_nota_contabila, data_doc, tip_doc, nr_doc, conts_db,
                        conta_db, moneda_db, val_mon_db, valoare_lei, conts_cr, conta_cr,
                        moneda_cr, val_mon_cr, explicatie, com_int, eu_punct_lucru,
                        eu_punct_lucru_coresp, id_contare)
select k.data_doc,
       case
           when k.tip_doc = 'NotaCt' then k.data_doc
           when k.data_contare <> k.data_doc and k.id_contare % 10 = 0 then k.data_contare
       end,
       k.data_doc, k.tip_doc, k.nr_doc,
       k.conts, k.conta, ca.moneda, k.valoare, k.valoare_lei,
       k.conts_coresp, k.conta_coresp, cc.moneda, k.valoare_coresp,
       k.explicatie, z.com_int, k.eu_punct_lucru, k.eu_punct_lucru_coresp, k.id_contare
from doc_contare k
join conta ca on ca.conts = k.conts and ca.conta = k.conta
join conta cc on cc.conts = k.conts_coresp and cc.conta = k.conta_coresp
left join doc_poz z on z.data_doc = k.data_doc and z.tip_doc = k.tip_doc and z.nr_doc = k.nr_doc
                   and z.scv = k.scv
order by k.id_contare;

-- A first grid layout, so the layout dialog has something to list.
insert into grid_style (grid_name, style_name, data_creare, emitent, grid_style_string,
                        discontinued, grid_style_bytea)
values ('JYR AnalizaRegJurnal', 'Implicit', '2025-01-06', 'demo', ' ', false, null),
       ('JYR AnalizaRegJurnal', 'Vechi (nefolosit)', '2025-01-06', 'ana', ' ', true, null);

-- ---------------------------------------------------------------------------------------------
-- Post-calculation rows of March 2025 that the ledger analyses must take as they come: a group
-- that is neither expense nor revenue, a row without a group, a row without a value, and a row
-- with neither article nor explanation, on an order without a location and without a document
-- header (so without an issuer either)
-- ---------------------------------------------------------------------------------------------

insert into gr_chelt_ven_postc values
    ('TRANSFER_INT', 'Transferuri între comenzi', null, 'Transfer', false);

insert into postc_rulaj (data_doc, tip_doc, nr_doc, scv, scv_det, explicatie, articol,
                         detaliu_articol, com_int, nr_obiect, conts, conta, gr_chelt_ven_postc,
                         valoare_lei, valoare_lei_totala, cant, da_nu_regie, da_nu_in_postcalcul)
values ('2025-03-14', 'NotaCt', 'NC2503TRF', 1, 1, 'Transfer cost între proiecte', null, null,
        'PRJ-2503', 'A12-7-3', '711', '00', 'TRANSFER_INT', 350.00, 350.00, null, false, true),
       ('2025-03-14', 'NotaCt', 'NC2503TRF', 2, 1, null, null, null,
        'PRJ-2503', null, '711', '00', null, 120.00, 120.00, null, false, true),
       ('2025-03-21', 'NotaCt', 'NC2503COR', 1, 1, 'Corecție de cantitate, fără valoare',
        'SRV-MENTEN', 'Etapa 2', 'PRJ-2503', 'CL-05-SRV', '628', '00', 'CH_SERVICII',
        null, null, 3, false, true);

-- ---------------------------------------------------------------------------------------------
-- March 2025: what the journal register, the profitability analysis and the posting review must
-- show beside the everyday documents
-- ---------------------------------------------------------------------------------------------

-- A clearing account that has neither an English name nor a budget chapter.
insert into conta (conts, conta, moneda, den_conta)
values ('473', 'CLARIF', 'RON', 'Sume în curs de clarificare');

-- Two postings of documents that have no header: a note whose posting carries its journal, and
-- a cash receipt without a journal of its own, which takes its document type's. The note moves
-- a maintenance revenue (an account without an English name) to the clearing account.
insert into doc_contare (data_doc, tip_doc, nr_doc, scv, aplicatie, jurnal, explicatie, conts,
                         conta, conts_coresp, conta_coresp, valoare, valoare_coresp, valoare_lei,
                         deb_cred, reprezentind, casa, eu_punct_lucru, eu_punct_lucru_coresp,
                         eu_punct_lucru_procesare, data_contare, da_nu_contare)
values ('2025-03-14', 'NotaCt', 'NC2503CLAR', 1, 'Contabilitate', 'Jurnal de operațiuni diverse',
        'Reclasificare venit mentenanță neconfirmat', '704', 'MENTEN', '473', 'CLARIF', 850, 850,
        850, 'D', 'Reclasificare', null, 'Sediu social București', 'Sediu social București',
        'Sediu social București', '2025-03-14', true),
       ('2025-03-18', 'ChitCs', 'CH2503FARA', 1, 'Casierie', null,
        'Încasare în numerar neidentificată', '5311', 'CASA.BUC', '473', 'CLARIF', 120, 120, 120,
        'D', 'Încasare', 'Casa sediu București', 'Sediu social București',
        'Sediu social București', 'Sediu social București', '2025-03-18', true);

insert into reg_jurnal (data_reg_jurnal, data_nota_contabila, data_doc, tip_doc, nr_doc, conts_db,
                        conta_db, moneda_db, val_mon_db, valoare_lei, conts_cr, conta_cr,
                        moneda_cr, val_mon_cr, explicatie, com_int, eu_punct_lucru,
                        eu_punct_lucru_coresp, id_contare)
select k.data_doc, null, k.data_doc, k.tip_doc, k.nr_doc, k.conts, k.conta, 'RON', k.valoare,
       k.valoare_lei, k.conts_coresp, k.conta_coresp, 'RON', k.valoare_coresp, k.explicatie, null,
       k.eu_punct_lucru, k.eu_punct_lucru_coresp, k.id_contare
from doc_contare k
where (k.data_doc, k.tip_doc, k.nr_doc) in (('2025-03-14', 'NotaCt', 'NC2503CLAR'),
                                            ('2025-03-18', 'ChitCs', 'CH2503FARA'))
order by k.id_contare;

-- The invoices of the month's last day still wait for the accountant's validation.
update doc set da_nu_validat_contabil = false
where data_doc = '2025-03-31' and tip_doc in ('FactCI', 'FactFI');

-- A ledger row of an expense booked to no order and no post-calculation group.
insert into postc_rulaj (data_doc, tip_doc, nr_doc, scv, scv_det, explicatie, conts, conta,
                         valoare_lei, valoare_lei_totala, cant, da_nu_regie, da_nu_in_postcalcul)
values ('2025-03-18', 'ChitCs', 'CH2503FARA', 1, 1, 'Cheltuială neatribuită unei comenzi', '628',
        '00', 120, 120, 1, false, true);

-- ---------------------------------------------------------------------------------------------
-- A bank loan and the associates' current accounts: movements in class 1 in every month and a
-- bifunctional account with analytic accounts on both sides, for the trial balance. Added after
-- the rest, so that every row above stays as it was.
-- ---------------------------------------------------------------------------------------------

insert into conts (conts, den_conts, tip_cont, discontinued) values
    ('1621', 'Credite bancare pe termen lung', 'P', false),
    ('2133', 'Mijloace de transport', 'A', false),
    ('4551', 'Asociați - conturi curente', 'B', false),
    ('666', 'Cheltuieli privind dobânzile', 'A', false);

insert into conta (conts, conta, moneda, den_conta) values
    ('1621', 'BCR', 'RON', 'Credit pentru investiții BCR'),
    ('2133', '00', 'RON', 'Autocar turistic'),
    ('4551', 'A01', 'RON', 'Asociat Victor Popa - împrumut acordat societății'),
    ('4551', 'A02', 'RON', 'Asociat Elena Marin - avansuri ridicate'),
    ('666', '00', 'RON', 'Dobânzi bancare');

insert into conta_lang (conts, conta, lang, den_conta_lang) values
    ('1621', 'BCR', 'engleza', 'BCR investment loan'),
    ('2133', '00', 'engleza', 'Touring coach'),
    ('4551', 'A01', 'engleza', 'Associate Victor Popa - loan to the company'),
    ('4551', 'A02', 'engleza', 'Associate Elena Marin - advances taken'),
    ('666', '00', 'engleza', 'Bank interest');

-- The coach, bought at the end of 2024 with the loan and one associate's money; the other
-- associate owes the company the advances taken in 2024.
insert into sold_initial (conts, conta, data_sold, sold_db, sold_cr, sold_db_lei, sold_cr_lei)
values ('1621', 'BCR', '2025-01-01', 0, 120000, 0, 120000),
       ('2133', '00', '2025-01-01', 145500, 0, 145500, 0),
       ('4551', 'A01', '2025-01-01', 0, 30000, 0, 30000),
       ('4551', 'A02', '2025-01-01', 4500, 0, 4500, 0);

-- On the 15th of every month (the next working day for a weekend), from the BCR account: an
-- instalment of the loan, paid off in December 2026, with its interest; a repayment to the
-- associate who lent money and an advance to the other, whose balance so stays on the debit
-- side while the first's stays on the credit side.
create temp table g_credit as
select pg_temp.zi_lucru(l.m + 14) as data, l.mi,
       'EBBCL' || to_char(pg_temp.zi_lucru(l.m + 14), 'YYMMDD') as nr_doc
from g_luna l;

insert into doc (data_doc, tip_doc, nr_doc, emitent, da_nu_validat_contabil, companie_emitenta,
                 doc_id_ext, data_ins)
select c.data, 'ExtrBc', c.nr_doc, 'import', true, 'JYR Demo Turism & Servicii S.R.L.',
       100000000 + pg_temp.h('ExtrBc' || c.nr_doc || c.data) % 900000000, c.data
from g_credit c
on conflict do nothing;

create temp table g_credit_dupa as select coalesce(max(id_contare), 0) as id from doc_contare;

insert into doc_contare (data_doc, tip_doc, nr_doc, scv, aplicatie, jurnal, explicatie, conts, conta,
                         conts_coresp, conta_coresp, valoare, valoare_coresp, valoare_lei, deb_cred,
                         reprezentind, banca_eu, cont_banca_eu, eu_punct_lucru,
                         eu_punct_lucru_coresp, eu_punct_lucru_procesare, data_contare, da_nu_contare)
select c.data, 'ExtrBc', c.nr_doc, v.scv, 'Trezorerie', 'Jurnal de bancă',
       v.explicatie || ' ' || to_char(c.data, 'MM.YYYY'), v.conts, v.conta, '5121', 'BCR.RON',
       v.lei, v.lei, v.lei, 'C', v.reprezentind, b.banca, b.iban, g.punct, g.punct, g.punct,
       c.data, true
from g_credit c
cross join lateral (values
    (201, '1621', 'BCR', 5000.00, 'Rată credit investiții BCR', 'Rambursare credit'),
    (202, '666', '00', round((120000 - 5000 * (c.mi - 1)) * 0.075 / 12, 2),
     'Dobândă credit investiții BCR', 'Dobândă bancară'),
    (203, '4551', 'A01', 1000.00, 'Restituire împrumut asociat Victor Popa', 'Restituire împrumut'),
    (204, '4551', 'A02', 300.00, 'Avans asociat Elena Marin', 'Avans asociat')
) v(scv, conts, conta, lei, explicatie, reprezentind)
join g_banca b on b.conta = 'BCR.RON'
join g_loc g on g.loc = 'BUC'
order by c.data, v.scv;

insert into reg_jurnal (data_reg_jurnal, data_nota_contabila, data_doc, tip_doc, nr_doc, conts_db,
                        conta_db, moneda_db, val_mon_db, valoare_lei, conts_cr, conta_cr,
                        moneda_cr, val_mon_cr, explicatie, com_int, eu_punct_lucru,
                        eu_punct_lucru_coresp, id_contare)
select k.data_doc, null, k.data_doc, k.tip_doc, k.nr_doc, k.conts, k.conta, 'RON', k.valoare,
       k.valoare_lei, k.conts_coresp, k.conta_coresp, 'RON', k.valoare_coresp, k.explicatie, null,
       k.eu_punct_lucru, k.eu_punct_lucru_coresp, k.id_contare
from doc_contare k
where k.id_contare > (select id from g_credit_dupa)
order by k.id_contare;

do $$
declare
    r record;
begin
    for r in select ddl from g_restaurare order by ordine loop
        execute r.ddl;
    end loop;
end
$$;

commit;

analyze;
