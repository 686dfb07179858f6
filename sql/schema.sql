-- Accounting database read by JYR Analize.
--
-- Load into an empty database as a superuser:
--     psql -v ON_ERROR_STOP=1 -d <database> -f sql/schema.sql
-- The service role "jyr" is created when missing (roles belong to the cluster, so loading a
-- second database reuses it); it gets no password here: see set_service_password.sql.
--
-- Names are unquoted lower case. Columns that the client's queries name without a table are
-- kept unique across the relations those queries join (for instance `doc` has no `conts`,
-- `explicatie` or balance column, `emitent` and `obiect_urm_chelt` carry none of the ledger
-- columns), and every join key the client uses is a primary key of the joined table.

\set ON_ERROR_STOP 1
set client_min_messages = warning;

begin;

create extension if not exists pgcrypto;

do $$
begin
    if not exists (select from pg_roles where rolname = 'jyr') then
        create role jyr login;
    end if;
end
$$;

-- The operator check binds the typed password as a parameter: whatever statement logging the
-- server runs with, the values bound by the service role stay out of its log. Roles belong to
-- the cluster, and databases may be loaded side by side: set once, one loader at a time.
do $$
begin
    perform pg_advisory_xact_lock(hashtext('jyr service role settings'));
    if not exists (select from pg_db_role_setting
                   where setrole = 'jyr'::regrole and setdatabase = 0
                     and 'log_parameter_max_length=0' = any (setconfig)
                     and 'log_parameter_max_length_on_error=0' = any (setconfig)) then
        alter role jyr set log_parameter_max_length = 0;
        alter role jyr set log_parameter_max_length_on_error = 0;
    end if;
end
$$;

-- How the service role's queries run in this database, measured query by query on a month of a
-- million postings: compiling their long expressions (JIT) costs more than it saves, and more
-- workers per parallel plan help the analyses that get one. A larger work_mem is left out: it
-- made the account statement, the post-calculation analysis and the posting review slower.
-- The post-calculation analysis joins nine tables (its view's seven and two of its own): with
-- the default limit of eight the planner keeps the view apart and finds no parallel plan for it.
do $$
begin
    execute format('alter role jyr in database %I set jit = off', current_database());
    execute format('alter role jyr in database %I set max_parallel_workers_per_gather = 4',
                   current_database());
    execute format('alter role jyr in database %I set join_collapse_limit = 9',
                   current_database());
end
$$;

-- ---------------------------------------------------------------------------------------------
-- Reporting period row, one per client session.
--
-- Every operator connects with the one service account, so the period cannot be told apart by
-- user. The client names its session in the connection options
-- (options='-c jyr.session_id=<id>'); a connection without it (or with an empty id) shares the
-- default key '' and sees a plain one-row table.
-- ---------------------------------------------------------------------------------------------

create function jyr_sesiune() returns text
    language sql stable parallel safe
    as $$ select coalesce(current_setting('jyr.session_id', true), '') $$;

comment on function jyr_sesiune() is
    'Key of the reporting period row of this connection: the custom setting jyr.session_id, '
    'empty when the client does not pass one.';

create table data_list_sesiune (
    session_id       text             not null default jyr_sesiune() primary key,
    data_incep       date             not null,
    data_sf          date,
    data_incep_f     date,
    data_sf_f        date,
    data_incep_bal   date,
    data_sf_bal      date,
    moneda_raportare varchar(3),
    curs_raportare   double precision,
    creat            timestamp        not null default localtimestamp,
    -- When a client last wrote the row, and from which server process: rows of sessions that
    -- have not written for 30 days, and whose process is gone, are removed as new ones come.
    folosit          timestamp        not null default localtimestamp,
    backend_pid      integer          default pg_backend_pid()
);

create function data_list_sesiune_folosit() returns trigger
    language plpgsql security definer set search_path = pg_catalog, public
    as $$
begin
    new.folosit := localtimestamp;
    new.backend_pid := pg_backend_pid();
    if tg_op = 'INSERT' then
        delete from data_list_sesiune s
        where s.folosit < localtimestamp - interval '30 days'
          and s.session_id <> new.session_id
          and not exists (select from pg_stat_activity a where a.pid = s.backend_pid);
    end if;
    return new;
end
$$;

create trigger data_list_sesiune_folosit before insert or update on data_list_sesiune
    for each row execute function data_list_sesiune_folosit();

-- A simple view, so it is automatically updatable: UPDATE and DELETE only ever reach the row of
-- the current session, and an INSERT fills session_id from its default.
create view data_list as
select data_incep,
       data_sf,
       data_incep_f,
       data_sf_f,
       data_incep_bal,
       data_sf_bal,
       moneda_raportare,
       curs_raportare
from data_list_sesiune
where session_id = jyr_sesiune()
with local check option;

comment on view data_list is 'The reporting period row of the current session.';

-- The period's first and last day, for the views' period conditions: the planner evaluates a
-- stable function while it plans, so it estimates the period's rows from the dates themselves
-- (a join to the period row leaves it guessing a fixed share of the table). Their high cost
-- keeps them out of per-row filters: they are evaluated once, as index conditions.
create function jyr_data_incep() returns date
    language sql stable parallel safe cost 10000
    as $$ select data_incep from data_list $$;

create function jyr_data_sf() returns date
    language sql stable parallel safe cost 10000
    as $$ select data_sf from data_list $$;

comment on function jyr_data_incep() is 'First day of the period of the current session''s row.';
comment on function jyr_data_sf() is 'Last day of the period of the current session''s row.';

-- ---------------------------------------------------------------------------------------------
-- Operators
-- ---------------------------------------------------------------------------------------------

-- Operator passwords are stored as bcrypt hashes. The login compares
-- "operator_parola = :pParola" with the typed password; the operators below make that
-- comparison check the typed text against the stored hash, whether the parameter arrives as
-- text, varchar or untyped. The hash is kept as bytes (a domain over bytea) so that these
-- operators never become candidates for comparisons of ordinary text columns.
create domain parola_operator as bytea;

create function parola_potrivita(stocata parola_operator, tastata text) returns boolean
    language sql stable strict parallel safe cost 1000
    as $$ select crypt(tastata, convert_from(stocata, 'UTF8')) = convert_from(stocata, 'UTF8') $$;

-- An untyped parameter is read as the domain's input, so its bytes are the typed text.
create function parola_potrivita(stocata parola_operator, tastata parola_operator)
    returns boolean
    language sql stable strict parallel safe cost 1000
    as $$
    select crypt(convert_from(tastata, 'UTF8'), convert_from(stocata, 'UTF8'))
           = convert_from(stocata, 'UTF8')
    $$;

create operator = (leftarg = parola_operator, rightarg = text, function = parola_potrivita);
create operator = (leftarg = parola_operator, rightarg = parola_operator,
                   function = parola_potrivita);

create function parola_hash(parola text) returns parola_operator
    language sql volatile strict
    as $$ select convert_to(crypt(parola, gen_salt('bf', 8)), 'UTF8')::parola_operator $$;

comment on function parola_hash(text) is
    'Hash to store in emitent.operator_parola: update emitent set operator_parola = '
    'parola_hash(...) where emitent = ...';

create table emitent (
    emitent         varchar(100)    primary key,
    den_emitent     varchar(100)    not null,
    operator_parola parola_operator,
    loc             varchar(25),
    discontinued    boolean         not null default false
);

-- ---------------------------------------------------------------------------------------------
-- Chart of accounts
-- ---------------------------------------------------------------------------------------------

create table moneda (
    moneda     varchar(3)   primary key,
    den_moneda varchar(50)  not null
);

create table curs_valutar (
    data_curs date             not null,
    moneda    varchar(3)       not null references moneda,
    curs      double precision not null check (curs > 0),
    primary key (data_curs, moneda)
);

create table capitol_bugetar (
    capitol_bugetar     varchar(20) primary key,
    den_capitol_bugetar text        not null
);

create table conts (
    conts        varchar(7)   primary key,
    den_conts    varchar(100) not null,
    tip_cont     varchar(1)   not null default 'B' check (tip_cont in ('A', 'P', 'B')),
    discontinued boolean      not null default false
);

create table conta (
    conts           varchar(7)   not null references conts,
    conta           varchar(25)  not null,
    moneda          varchar(3)   not null default 'RON' references moneda,
    den_conta       varchar(100) not null,
    capitol_bugetar varchar(20)  references capitol_bugetar,
    discontinued    boolean      not null default false,
    primary key (conts, conta)
);

create table conta_lang (
    conts          varchar(7)   not null,
    conta          varchar(25)  not null,
    lang           varchar(20)  not null,
    den_conta_lang varchar(100) not null,
    primary key (conts, conta, lang),
    foreign key (conts, conta) references conta
);

-- Balances of analytic accounts at the start of data_sold, taken over from the books before
-- this database; register entries before that day are not counted again.
create table sold_initial (
    conts       varchar(7)       not null,
    conta       varchar(25)      not null,
    data_sold   date             not null,
    sold_db     double precision not null default 0,
    sold_cr     double precision not null default 0,
    sold_db_lei double precision not null default 0,
    sold_cr_lei double precision not null default 0,
    primary key (conts, conta),
    foreign key (conts, conta) references conta
);

-- ---------------------------------------------------------------------------------------------
-- Partners, articles, internal orders, cost objects
-- ---------------------------------------------------------------------------------------------

create table partener (
    partener                varchar(100) primary key,
    cod_fiscal              varchar(20),
    cod_cci                 varchar(20),
    da_nu_persoana_juridica boolean      not null default true,
    tara                    varchar(3),
    oras                    text
);

create table activitate (
    activitate            varchar(50) primary key,
    activitate_superioara varchar(50) references activitate
);

-- chelt_ven is "Cheltuieli" or "Venituri" for expense and revenue groups; the software that
-- fills the books also keeps groups of other kinds (transfers between orders), which the
-- analyses count as neither.
create table gr_chelt_ven_postc (
    gr_chelt_ven_postc     varchar(25)  primary key,
    den_gr_chelt_ven_postc varchar(100) not null,
    gr_chelt_ven_postc_sup varchar(25)  references gr_chelt_ven_postc,
    chelt_ven              varchar(15)  not null,
    da_nu_chelt_postc      boolean      not null default false
);

create table articol (
    articol               varchar(50)      primary key,
    den_articol           varchar(100)     not null,
    um                    varchar(10),
    grupa_articol         varchar(30),
    proc_tva_articol      double precision not null default 19,
    da_nu_servicii_turism boolean          not null default false,
    proc_comision_articol double precision
);

create table canal_vanzare (
    canal_vanzare     text primary key,
    den_canal_vanzare text,
    gr_canal_vanzare  text not null
);

create table tip_doc (
    tip_doc     varchar(7)   primary key,
    den_tip_doc varchar(100) not null,
    jurnal      text
);

-- Internal orders; a tourism settlement is an order with da_nu_decont_turism.
create table com_int (
    com_int                          varchar(25)      primary key,
    den_com_int                      varchar(100),
    com_int_sup                      varchar(25)      references com_int,
    gr_com_int                       varchar(20),
    da_nu_decont_turism              boolean          not null default false,
    loc                              varchar(25),
    loc1                             varchar(2),
    loc2                             varchar(2),
    activitate                       varchar(50)      references activitate,
    eu_punct_lucru                   varchar(50),
    emitent                          varchar(100),
    moneda                           varchar(3)       references moneda,
    val_comanda                      double precision,
    data_incep_comanda               date,
    data_sf_comanda                  date,
    data_sf_initiala                 date,
    data_inchid_comanda              date,
    data_confirmare_decont           timestamp,
    tara_plecare                     text,
    oras_plecare                     text,
    tara_destinatie                  text,
    oras_destinatie                  text,
    da_nu_ue                         boolean,
    proc_comision_la_vinzare_romania double precision,
    proc_comision_la_vinzare_extern  double precision
);

create table obiect_urm_chelt (
    nr_obiect                     varchar(20)  primary key,
    den_obiect                    varchar(100),
    tip_obiect_urm_chelt          varchar(20),
    tip_obiect_urm_chelt_grupa    varchar(20),
    tip_obiect_urm_chelt_subgrupa varchar(20),
    partener                      varchar(100) references partener,
    magazie                       varchar(5),
    discontinued                  boolean      not null default false
);

-- ---------------------------------------------------------------------------------------------
-- Documents
-- ---------------------------------------------------------------------------------------------

create table doc (
    data_doc               date         not null,
    tip_doc                varchar(7)   not null references tip_doc,
    nr_doc                 varchar(15)  not null,
    partener               varchar(100),
    partener_punct_lucru   text,
    emitent                varchar(100),
    magazie_sursa          varchar(5),
    jurnal                 text,
    da_nu_validat_contabil boolean      not null default false,
    companie_emitenta      text,
    doc_id_ext             bigint,
    data_ins               date,
    primary key (data_doc, tip_doc, nr_doc)
);

create table doc_poz (
    data_doc                        date             not null,
    tip_doc                         varchar(7)       not null,
    nr_doc                          varchar(15)      not null,
    scv                             integer          not null,
    articol                         varchar(50)      references articol,
    detaliu_articol                 varchar(50),
    conts                           varchar(7),
    conta                           varchar(25),
    cant                            double precision,
    pret                            double precision,
    moneda                          varchar(3)       references moneda,
    curs                            double precision,
    valoare                         double precision,
    valoare_lei                     double precision,
    proc_tva_poz                    double precision,
    tip_tratare_tva                 varchar(10),
    grup_tip_tva                    varchar(40),
    com_int                         varchar(25)      references com_int,
    nr_obiect                       varchar(20)      references obiect_urm_chelt,
    gr_chelt_ven_postc              varchar(25)      references gr_chelt_ven_postc,
    activitate                      varchar(50),
    lot                             varchar(20),
    locatie_magazie                 varchar(20),
    data_expirare                   date,
    da_nu_in_postcalcul             boolean          not null default true,
    canal_vanzare                   text             references canal_vanzare,
    tara_vanzare                    varchar(3),
    doc_poz_id_ext                  bigint,
    data_ins                        date,
    data_crono                      timestamp,
    modificat                       boolean          not null default false,
    detaliu_text                    text,
    grup_detaliu                    varchar(50),
    obs_aproviz                     varchar(1000),
    da_nu_returnare_piese_inlocuite boolean          not null default false,
    urm_incasare                    boolean          not null default false,
    urm_plata                       boolean          not null default false,
    adaos                           double precision,
    primary key (data_doc, tip_doc, nr_doc, scv),
    foreign key (data_doc, tip_doc, nr_doc) references doc on delete cascade,
    foreign key (conts, conta) references conta
);

create index doc_poz_com_int on doc_poz (com_int, data_doc);
-- The planner sizes a parallel plan by the table's size and gives a month of a million lines
-- three workers; the analyses over them sort faster on four.
alter table doc_poz set (parallel_workers = 4);

-- Booking details of the lines of tourism settlements.
create table doc_poz_turism (
    data_doc           date             not null,
    tip_doc            varchar(7)       not null,
    nr_doc             varchar(15)      not null,
    scv                integer          not null,
    nr_bilet           varchar(20),
    furnizor           text,
    cod_rezervare_furn text,
    val_furn_previz    double precision,
    mon_furn           text,
    da_nu_voucher      boolean          not null default false,
    data_confirmare    date,
    comision_calculat  double precision,
    primary key (data_doc, tip_doc, nr_doc, scv),
    foreign key (data_doc, tip_doc, nr_doc, scv) references doc_poz on delete cascade
);

-- Postings of document lines: one row debits conts/conta and credits conts_coresp/conta_coresp
-- with valoare_lei; valoare and valoare_coresp are the amounts in the currencies of the two
-- accounts. A posting may come without a document header.
create table doc_contare (
    id_contare               bigint generated by default as identity primary key,
    data_doc                 date             not null,
    tip_doc                  varchar(7)       not null,
    nr_doc                   varchar(15)      not null,
    scv                      integer,
    aplicatie                text             not null,
    jurnal                   text,
    explicatie               varchar(100),
    conts                    varchar(7)       not null,
    conta                    varchar(25)      not null,
    conts_coresp             varchar(7)       not null,
    conta_coresp             varchar(25)      not null,
    valoare                  double precision not null,
    valoare_coresp           double precision not null,
    valoare_lei              double precision not null,
    deb_cred                 text,
    reprezentind             text,
    imp_taxa                 varchar(50),
    casa                     varchar(50),
    banca_eu                 text,
    cont_banca_eu            text,
    eu_punct_lucru           varchar(50),
    eu_punct_lucru_coresp    varchar(50),
    eu_punct_lucru_procesare varchar(50),
    data_contare             date,
    da_nu_contare            boolean          not null default true,
    foreign key (conts, conta) references conta,
    foreign key (conts_coresp, conta_coresp) references conta
);

create index doc_contare_data_doc on doc_contare (data_doc);
create index doc_contare_doc on doc_contare (data_doc, tip_doc, nr_doc, scv);
-- The journal register takes each document's first journal from its postings: read from the
-- index alone.
create index doc_contare_doc_jurnal on doc_contare (data_doc, tip_doc, nr_doc) include (jurnal);
-- Four workers, as for doc_poz.
alter table doc_contare set (parallel_workers = 4);

-- Journal register: one entry per posting, dated by data_reg_jurnal.
create table reg_jurnal (
    id_reg_jurnal         bigint generated by default as identity primary key,
    data_reg_jurnal       date             not null,
    data_nota_contabila   date,
    data_doc              date,
    tip_doc               varchar(7),
    nr_doc                varchar(15),
    conts_db              varchar(7)       not null,
    conta_db              varchar(25)      not null,
    moneda_db             varchar(3),
    val_mon_db            double precision,
    valoare_lei           double precision,
    conts_cr              varchar(7)       not null,
    conta_cr              varchar(25)      not null,
    moneda_cr             varchar(3),
    val_mon_cr            double precision,
    explicatie            varchar(100),
    com_int               varchar(25),
    eu_punct_lucru        varchar(50),
    eu_punct_lucru_coresp varchar(50),
    id_contare            bigint,
    foreign key (conts_db, conta_db) references conta,
    foreign key (conts_cr, conta_cr) references conta
);

create index reg_jurnal_data on reg_jurnal (data_reg_jurnal);

-- Post-calculation ledger: expenses and revenues of document lines by internal order and cost
-- object. Rows with da_nu_regie_repartizata are overheads allocated to the orders at month end.
create table postc_rulaj (
    id_postc                bigint generated by default as identity primary key,
    data_doc                date             not null,
    tip_doc                 varchar(7)       not null,
    nr_doc                  varchar(15)      not null,
    scv                     integer,
    scv_det                 integer,
    explicatie              varchar(100),
    articol                 varchar(50),
    detaliu_articol         varchar(50),
    com_int                 varchar(25)      references com_int,
    nr_obiect               varchar(20),
    conts                   varchar(7),
    conta                   varchar(25),
    conts_gest              varchar(7),
    conta_gest              varchar(25),
    gr_chelt_ven_postc      varchar(25)      references gr_chelt_ven_postc,
    valoare_lei             double precision,
    valoare_lei_totala      double precision,
    ore                     double precision,
    coef_ore                double precision,
    cant                    double precision,
    nr_inv                  double precision,
    lot                     varchar(20),
    magazie_sursa           varchar(5),
    da_nu_regie             boolean          not null default false,
    da_nu_regie_repartizata boolean          not null default false,
    da_nu_in_postcalcul     boolean          not null default true
);

create index postc_rulaj_data on postc_rulaj (data_doc);

-- ---------------------------------------------------------------------------------------------
-- Saved grid layouts
-- ---------------------------------------------------------------------------------------------

create table grid_style (
    id_grid_style     integer generated by default as identity primary key,
    grid_name         varchar(30)  not null,
    style_name        varchar(50),
    data_creare       date         default current_date,
    emitent           varchar(100),
    grid_style_string text,
    discontinued      boolean      default false,
    grid_style_bytea  bytea,
    grid_style_lo     oid
);

create index grid_style_grid on grid_style (grid_name, style_name);

-- ---------------------------------------------------------------------------------------------
-- Views over the period of the reporting period row
-- ---------------------------------------------------------------------------------------------

-- Postings of the period (by document date).
create view view_contab_det as
select k.aplicatie::text                 as aplicatie,
       coalesce(k.jurnal, d.jurnal)::text as jurnal,
       k.explicatie::text                as explicatie,
       k.conts::text                     as conts,
       k.conta::text                     as conta,
       k.conts_coresp::text              as conts_coresp,
       k.conta_coresp::text              as conta_coresp,
       ca.moneda::text                   as moneda,
       cc.moneda::text                   as moneda_coresp,
       k.data_doc,
       k.tip_doc,
       k.nr_doc::text                    as nr_doc,
       k.scv,
       z.articol::text                   as articol,
       z.detaliu_articol::text           as detaliu_articol,
       d.partener::text                  as partener,
       k.valoare,
       k.valoare_lei,
       k.valoare_coresp,
       k.imp_taxa,
       z.activitate,
       z.lot,
       d.magazie_sursa,
       k.da_nu_contare,
       z.da_nu_in_postcalcul,
       z.com_int::text                   as com_int,
       ci.loc::text                      as loc,
       z.gr_chelt_ven_postc::text        as gr_chelt_ven_postc,
       z.nr_obiect,
       k.casa,
       k.banca_eu,
       k.cont_banca_eu,
       k.deb_cred,
       k.reprezentind,
       k.eu_punct_lucru,
       k.eu_punct_lucru_coresp,
       d.partener_punct_lucru,
       case
           when ca.discontinued then 'Cont debitor inactiv: ' || k.conts || '.' || k.conta
       end                               as eroare1,
       case
           when cc.discontinued then 'Cont creditor inactiv: ' || k.conts_coresp || '.' ||
                                     k.conta_coresp
       end                               as eroare2,
       case
           when d.nr_doc is null then 'Document fara antet'
           when k.valoare_lei = 0 then 'Valoare zero'
       end                               as eroare3,
       k.data_contare,
       k.eu_punct_lucru_procesare,
       p.data_incep,
       p.data_sf
from data_list p
join doc_contare k on k.data_doc between jyr_data_incep() and jyr_data_sf()
join conta ca on ca.conts = k.conts and ca.conta = k.conta
join conta cc on cc.conts = k.conts_coresp and cc.conta = k.conta_coresp
left join doc d on d.data_doc = k.data_doc and d.tip_doc = k.tip_doc and d.nr_doc = k.nr_doc
left join doc_poz z on z.data_doc = k.data_doc and z.tip_doc = k.tip_doc and z.nr_doc = k.nr_doc
                   and z.scv = k.scv
left join com_int ci on ci.com_int = z.com_int;

-- Movements of the period on each analytic account, from the journal register: every entry
-- gives a debit line on its debit account and a credit line on its credit account. Each side
-- comes sorted in the order the account statement numbers its lines (account, then document),
-- so that the statement merges the two sides and the opening balances instead of sorting every
-- line of the period at once. (Indexes in that order do not serve: the planner reads the
-- period's entries by date and sorts them, which measured faster than walking such an index
-- over the whole history.)
create view view_contab_rulaj_reg_per as
(select r.data_reg_jurnal,
       r.data_doc,
       r.tip_doc,
       r.nr_doc,
       r.conts_db                         as conts,
       r.conta_db                         as conta,
       r.moneda_db                        as moneda,
       r.val_mon_db                       as valoare_db,
       cast(null as double precision)     as valoare_cr,
       case
           when r.val_mon_db <> 0 then round((r.valoare_lei / r.val_mon_db)::numeric, 4)::float8
       end                                as curs,
       r.valoare_lei                      as valoare_db_lei,
       cast(null as double precision)     as valoare_cr_lei,
       cast('DB' as varchar(2))           as dbcr,
       r.conts_cr                         as conts_coresp,
       r.conta_cr                         as conta_coresp,
       r.explicatie,
       p.data_incep,
       p.data_sf
from data_list p
join reg_jurnal r on r.data_reg_jurnal between jyr_data_incep() and jyr_data_sf()
order by r.conts_db, r.conta_db, r.data_doc nulls first, r.tip_doc, r.nr_doc)
union all
(select r.data_reg_jurnal,
       r.data_doc,
       r.tip_doc,
       r.nr_doc,
       r.conts_cr,
       r.conta_cr,
       r.moneda_cr,
       cast(null as double precision),
       r.val_mon_cr,
       case
           when r.val_mon_cr <> 0 then round((r.valoare_lei / r.val_mon_cr)::numeric, 4)::float8
       end,
       cast(null as double precision),
       r.valoare_lei,
       cast('CR' as varchar(2)),
       r.conts_db,
       r.conta_db,
       r.explicatie,
       p.data_incep,
       p.data_sf
from data_list p
join reg_jurnal r on r.data_reg_jurnal between jyr_data_incep() and jyr_data_sf()
order by r.conts_cr, r.conta_cr, r.data_doc nulls first, r.tip_doc, r.nr_doc);

-- Balances of the analytic accounts at the start of the period: the initial balance plus every
-- register entry before data_incep (and not before the initial balance's day). An account with
-- neither has no row. The net balance stands on one side, the other side is 0. In the order of
-- the accounts, as the account statement merges them with the movements.
create view view_conta_sold_per_incep as
with p as (
    select data_incep, data_sf from data_list
),
miscari as (
    select si.conts, si.conta,
           si.sold_db - si.sold_cr         as sold,
           si.sold_db_lei - si.sold_cr_lei as sold_lei
    from sold_initial si, p
    where si.data_sold <= p.data_incep
    union all
    select r.conts_db, r.conta_db, r.val_mon_db, r.valoare_lei
    from reg_jurnal r
    join p on r.data_reg_jurnal < jyr_data_incep()
    left join sold_initial si on si.conts = r.conts_db and si.conta = r.conta_db
    where si.data_sold is null or r.data_reg_jurnal >= si.data_sold
    union all
    select r.conts_cr, r.conta_cr, -r.val_mon_cr, -r.valoare_lei
    from reg_jurnal r
    join p on r.data_reg_jurnal < jyr_data_incep()
    left join sold_initial si on si.conts = r.conts_cr and si.conta = r.conta_cr
    where si.data_sold is null or r.data_reg_jurnal >= si.data_sold
),
solduri as (
    select conts, conta,
           round(sum(coalesce(sold, 0))::numeric, 4)     as sold,
           round(sum(coalesce(sold_lei, 0))::numeric, 4) as sold_lei
    from miscari
    group by conts, conta
)
select p.data_incep,
       p.data_sf,
       a.conts,
       a.conta,
       a.moneda,
       greatest(s.sold, 0)::float8       as sold_db,
       greatest(-s.sold, 0)::float8      as sold_cr,
       greatest(s.sold_lei, 0)::float8   as sold_db_lei,
       greatest(-s.sold_lei, 0)::float8  as sold_cr_lei
from solduri s
join conta a on a.conts = s.conts and a.conta = s.conta
cross join p
order by a.conts, a.conta;

-- Post-calculation ledger of the period, without the overheads allocated to the orders.
create view view_postc_rulaj_det as
select r.explicatie,
       p.data_incep,
       p.data_sf,
       r.data_doc,
       r.tip_doc,
       r.nr_doc,
       r.articol,
       r.detaliu_articol,
       d.partener::text                                        as partener,
       coalesce(r.magazie_sursa, d.magazie_sursa)::varchar(5)  as magazie_sursa,
       r.nr_inv,
       r.com_int,
       c.loc,
       c.data_inchid_comanda,
       r.da_nu_in_postcalcul,
       r.da_nu_regie,
       r.gr_chelt_ven_postc,
       r.valoare_lei,
       r.valoare_lei_totala,
       r.scv_det,
       r.scv,
       r.nr_obiect,
       r.conts_gest,
       r.conta_gest,
       r.conts::text                                           as conts,
       r.conta::text                                           as conta,
       g.chelt_ven,
       case when g.chelt_ven = 'Cheltuieli' then coalesce(r.valoare_lei, 0) else 0 end::float8
                                                               as cheltuieli_lei,
       case when g.chelt_ven = 'Venituri' then coalesce(r.valoare_lei, 0) else 0 end::float8
                                                               as venituri_lei,
       case
           when g.chelt_ven = 'Cheltuieli' then -coalesce(r.valoare_lei, 0)
           when g.chelt_ven = 'Venituri' then coalesce(r.valoare_lei, 0)
           else 0
       end::float8                                             as profit_lei,
       r.ore,
       r.coef_ore,
       case
           when r.com_int is null then 'FARACOM'
           when c.data_inchid_comanda < r.data_doc then 'INCHISA'
           when g.chelt_ven is null then 'FARAGR'
       end::varchar(7)                                         as eroare,
       r.cant,
       c.activitate,
       r.lot,
       d.emitent::text                                         as emitent_doc,
       c.tara_destinatie,
       c.oras_destinatie,
       c.eu_punct_lucru,
       a.grupa_articol,
       o.tip_obiect_urm_chelt,
       c.emitent,
       g.gr_chelt_ven_postc_sup,
       g.da_nu_chelt_postc,
       c.loc1,
       c.loc2,
       c.com_int_sup,
       c.gr_com_int,
       d.companie_emitenta
from data_list p
join postc_rulaj r on r.data_doc between jyr_data_incep() and jyr_data_sf()
left join doc d on d.data_doc = r.data_doc and d.tip_doc = r.tip_doc and d.nr_doc = r.nr_doc
left join com_int c on c.com_int = r.com_int
left join gr_chelt_ven_postc g on g.gr_chelt_ven_postc = r.gr_chelt_ven_postc
left join articol a on a.articol = r.articol
left join obiect_urm_chelt o on o.nr_obiect = r.nr_obiect
where not r.da_nu_regie_repartizata;

-- Lines of the tourism settlements in the period, with their VAT: proc_tva is the line's rate,
-- else the article's; for a VAT-included line proc_tva_inclus is the share of VAT in the
-- amount, and val / val_lei are the amounts without it.
create view view_verif_tva_inclus as
with linii as (
    select z.*,
           coalesce(z.proc_tva_poz, a.proc_tva_articol) as proc_tva_ef,
           case when g.chelt_ven = 'Venituri' then coalesce(z.valoare_lei, 0) else 0 end
               as ven_lei,
           case when g.chelt_ven = 'Cheltuieli' then coalesce(z.valoare_lei, 0) else 0 end
               as chelt_lei,
           case when g.chelt_ven = 'Venituri' then coalesce(z.valoare, 0) else 0 end
               as ven_mon,
           case when g.chelt_ven = 'Cheltuieli' then coalesce(z.valoare, 0) else 0 end
               as chelt_mon,
           g.chelt_ven,
           a.proc_tva_articol,
           a.da_nu_servicii_turism,
           a.grupa_articol,
           a.proc_comision_articol,
           p.data_incep as per_incep,
           p.data_sf as per_sf
    from data_list p
    join doc_poz z on z.data_doc between jyr_data_incep() and jyr_data_sf()
    join com_int c on c.com_int = z.com_int and c.da_nu_decont_turism
    left join articol a on a.articol = z.articol
    left join gr_chelt_ven_postc g on g.gr_chelt_ven_postc = z.gr_chelt_ven_postc
)
select l.data_doc,
       l.tip_doc,
       l.nr_doc,
       t.nr_bilet,
       l.articol::text                          as articol,
       l.detaliu_articol::text                  as detaliu_articol,
       coalesce(l.activitate, c.activitate)::varchar(50) as activitate,
       l.scv,
       l.valoare,
       l.valoare_lei,
       l.com_int,
       c.loc,
       l.locatie_magazie,
       l.data_expirare,
       l.doc_poz_id_ext,
       d.doc_id_ext,
       l.gr_chelt_ven_postc,
       l.nr_obiect,
       d.partener,
       d.emitent,
       c.emitent                                as emitent_com_int,
       l.moneda::varchar(4)                     as moneda,
       l.curs,
       l.proc_tva_ef                            as proc_tva,
       l.proc_tva_articol,
       l.tip_tratare_tva,
       case
           when l.tip_tratare_tva = 'INCLUS' and l.proc_tva_ef is not null
               then round((l.proc_tva_ef * 100 / (100 + l.proc_tva_ef))::numeric, 4)::float8
           else 0
       end                                      as proc_tva_inclus,
       l.proc_tva_poz,
       c.eu_punct_lucru,
       l.da_nu_servicii_turism,
       t.data_confirmare,
       l.conts,
       l.conta,
       l.data_crono,
       l.urm_incasare,
       l.urm_plata,
       pa.cod_cci,
       pa.da_nu_persoana_juridica,
       l.adaos,
       l.per_incep                              as data_incep,
       l.per_sf                                 as data_sf,
       l.ven_lei::float8                        as venituri,
       l.chelt_lei::float8                      as cheltuieli,
       l.ven_mon::float8                        as venituri_moneda,
       l.chelt_mon::float8                      as cheltuieli_moneda,
       (l.ven_lei - l.chelt_lei)::float8        as profit,
       l.chelt_ven::varchar(20)                 as chelt_ven,
       case
           when l.tip_tratare_tva = 'INCLUS' and l.proc_tva_ef is not null
               then round((l.valoare * 100 / (100 + l.proc_tva_ef))::numeric, 2)::float8
           else l.valoare
       end                                      as val,
       case
           when l.tip_tratare_tva = 'INCLUS' and l.proc_tva_ef is not null
               then round((l.valoare_lei * 100 / (100 + l.proc_tva_ef))::numeric, 2)::float8
           else l.valoare_lei
       end                                      as val_lei,
       l.grup_tip_tva,
       c.data_sf_comanda,
       c.gr_com_int,
       l.grupa_articol,
       c.data_confirmare_decont,
       t.da_nu_voucher,
       (sum(l.ven_lei) over doc_w)::float8        as venituri_doc,
       (sum(l.chelt_lei) over doc_w)::float8      as cheltuieli_doc,
       (sum(l.ven_mon) over doc_w)::float8        as venituri_doc_moneda,
       (sum(l.chelt_mon) over doc_w)::float8      as cheltuieli_doc_moneda,
       (sum(l.ven_lei - l.chelt_lei) over doc_w)::float8 as profit_doc,
       l.data_ins,
       l.modificat,
       l.detaliu_text,
       t.cod_rezervare_furn,
       t.val_furn_previz,
       t.furnizor,
       t.mon_furn,
       l.da_nu_returnare_piese_inlocuite,
       l.grup_detaliu,
       c.tara_destinatie,
       c.oras_destinatie,
       c.com_int_sup,
       ac.activitate_superioara,
       c.tara_plecare,
       c.oras_plecare,
       c.data_sf_initiala,
       l.obs_aproviz,
       c.moneda                                 as moneda_com_int,
       c.val_comanda,
       c.da_nu_ue,
       c.proc_comision_la_vinzare_romania,
       c.proc_comision_la_vinzare_extern,
       t.comision_calculat,
       l.proc_comision_articol,
       c.loc1,
       c.loc2
from linii l
join com_int c on c.com_int = l.com_int
left join doc d on d.data_doc = l.data_doc and d.tip_doc = l.tip_doc and d.nr_doc = l.nr_doc
left join doc_poz_turism t on t.data_doc = l.data_doc and t.tip_doc = l.tip_doc
                          and t.nr_doc = l.nr_doc and t.scv = l.scv
left join partener pa on pa.partener = d.partener
left join activitate ac on ac.activitate = coalesce(l.activitate, c.activitate)
window doc_w as (partition by l.data_doc, l.tip_doc, l.nr_doc);

-- ---------------------------------------------------------------------------------------------
-- Privileges of the service role: it reads everything and writes only the reporting period
-- row and the saved grid layouts.
-- ---------------------------------------------------------------------------------------------

revoke all on all tables in schema public from public;
grant usage on schema public to jyr;
grant select on all tables in schema public to jyr;
grant insert, update, delete on data_list, grid_style to jyr;
grant usage on sequence grid_style_id_grid_style_seq to jyr;

commit;
