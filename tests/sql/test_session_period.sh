#!/usr/bin/env bash
# The reporting period row per client session: every connection of the service role reads
# and writes the row of the session it names in jyr.session_id (or the shared row when it
# names none), and the analysis views read the period of that row.
source "$(dirname "$0")/lib.sh"

jyr_fresh_db session
jyr_load_schema

# One posting and one ledger line in March and in April, so each view shows which period
# it read.
jyr_psql <<'SQL'
insert into moneda values ('RON', 'Leu');
insert into conts (conts, den_conts) values ('5121', 'Bănci'), ('704', 'Venituri');
insert into conta (conts, conta, den_conta) values ('5121', 'X', 'Bancă'), ('704', 'V', 'Venituri');
insert into tip_doc values ('FactCI', 'Factură', null);
insert into gr_chelt_ven_postc values ('VEN', 'Venituri', null, 'Venituri', false);
insert into com_int (com_int, da_nu_decont_turism) values ('DT-1', true);
insert into doc (data_doc, tip_doc, nr_doc) values ('2025-03-10', 'FactCI', 'M'), ('2025-04-10', 'FactCI', 'A');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, com_int, gr_chelt_ven_postc, valoare, valoare_lei)
values ('2025-03-10', 'FactCI', 'M', 1, 'DT-1', 'VEN', 10, 10),
       ('2025-04-10', 'FactCI', 'A', 1, 'DT-1', 'VEN', 20, 20);
insert into doc_contare (data_doc, tip_doc, nr_doc, scv, aplicatie, conts, conta, conts_coresp,
                         conta_coresp, valoare, valoare_coresp, valoare_lei)
values ('2025-03-10', 'FactCI', 'M', 1, 'test', '5121', 'X', '704', 'V', 10, 10, 10),
       ('2025-04-10', 'FactCI', 'A', 1, 'test', '5121', 'X', '704', 'V', 20, 20, 20);
insert into reg_jurnal (data_reg_jurnal, data_doc, tip_doc, nr_doc, conts_db, conta_db, val_mon_db,
                        valoare_lei, conts_cr, conta_cr, val_mon_cr)
values ('2025-03-10', '2025-03-10', 'FactCI', 'M', '5121', 'X', 10, 10, '704', 'V', 10),
       ('2025-04-10', '2025-04-10', 'FactCI', 'A', '5121', 'X', 20, 20, '704', 'V', 20);
insert into postc_rulaj (data_doc, tip_doc, nr_doc, scv, gr_chelt_ven_postc, com_int, valoare_lei)
values ('2025-03-10', 'FactCI', 'M', 1, 'VEN', 'DT-1', 10),
       ('2025-04-10', 'FactCI', 'A', 1, 'VEN', 'DT-1', 20);
SQL

# as_session <session id or "-" for none> <sql>: runs the SQL as the service role on a
# connection that names the session the way the client does, in its connection options.
as_session() {
    local id="$1" sql="$2"
    if [ "$id" = - ]; then
        printf 'set role jyr;\n%s\n' "$sql" | jyr_psql -At
    else
        printf 'set role jyr;\n%s\n' "$sql" | PGOPTIONS="-c jyr.session_id=$id" jyr_psql -At
    fi
}

expect() {
    local what="$1" expected="$2" actual="$3"
    [ "$expected" = "$actual" ] || jyr_fail "$what: expected '$expected', got '$actual'"
}

expect "a new session has no row" 0 "$(as_session alfa 'select count(*) from data_list;')"

# The client posts a new row with only the two dates.
as_session alfa "insert into data_list (data_incep, data_sf) values ('2025-03-01', '2025-03-31');"
as_session beta "insert into data_list (data_incep, data_sf) values ('2025-04-01', '2025-04-30');"
as_session - "insert into data_list (data_incep, data_sf) values ('2025-01-01', '2025-01-31');"

expect "alfa keeps its period on a new connection" "2025-03-01|2025-03-31" \
    "$(as_session alfa 'select data_incep, data_sf from data_list;')"
expect "beta keeps its own period" "2025-04-01|2025-04-30" \
    "$(as_session beta 'select data_incep, data_sf from data_list;')"
expect "a connection without a session id sees the shared row" "2025-01-01|2025-01-31" \
    "$(as_session - 'select data_incep, data_sf from data_list;')"
expect "an empty session id is the shared row" "2025-01-01|2025-01-31" \
    "$(as_session '' 'select data_incep, data_sf from data_list;')"
expect "the row has the eight columns in order" \
    "data_incep,data_sf,data_incep_f,data_sf_f,data_incep_bal,data_sf_bal,moneda_raportare,curs_raportare" \
    "$(as_session alfa "select string_agg(attname, ',' order by attnum) from pg_attribute where attrelid = 'data_list'::regclass and attnum > 0;")"

# Each view reads the period of its own session: March for alfa, April for beta.
for view in view_contab_det view_contab_rulaj_reg_per view_postc_rulaj_det view_verif_tva_inclus; do
    expect "$view for alfa" "2025-03-01|2025-03-31|2025-03-10" \
        "$(as_session alfa "select distinct data_incep, data_sf, data_doc from $view;")"
    expect "$view for beta" "2025-04-01|2025-04-30|2025-04-10" \
        "$(as_session beta "select distinct data_incep, data_sf, data_doc from $view;")"
done
expect "opening balances for beta include March" "2025-04-01|2025-04-30|10|0" \
    "$(as_session beta "select data_incep, data_sf, sold_db, sold_cr from view_conta_sold_per_incep where conts = '5121';")"
expect "no opening balances for alfa" 0 \
    "$(as_session alfa "select count(*) from view_conta_sold_per_incep;")"

# The client's update matches the old values of all eight columns; an update or delete
# without any condition still reaches only the session's own row.
expect "update matching the old values" "UPDATE 1" "$(as_session alfa "
prepare upd(date, date, date, date, date, date, date, date, varchar, float8) as
update data_list set data_incep = \$1, data_sf = \$2
where data_incep is not distinct from \$3 and data_sf is not distinct from \$4
  and data_incep_f is not distinct from \$5 and data_sf_f is not distinct from \$6
  and data_incep_bal is not distinct from \$7 and data_sf_bal is not distinct from \$8
  and moneda_raportare is not distinct from \$9 and curs_raportare is not distinct from \$10;
\\set QUIET off
execute upd('2025-05-01', '2025-05-31', '2025-03-01', '2025-03-31', null, null, null, null, null, null);" | tail -1)"
as_session beta "update data_list set data_sf = '2025-04-15';"
as_session - "delete from data_list;"
expect "rows after the updates and the delete" \
    "alfa|2025-05-01|2025-05-31 beta|2025-04-01|2025-04-15" \
    "$(jyr_psql -At -c "select session_id, data_incep, data_sf from data_list_sesiune order by session_id;" | tr '\n' ' ' | sed 's/ $//')"

# A session has one row; the first date is required.
if as_session beta "insert into data_list (data_incep, data_sf) values ('2025-06-01', '2025-06-30');" 2>/dev/null; then
    jyr_fail "a second row for one session was accepted"
fi
if as_session gama "insert into data_list (data_sf) values ('2025-06-30');" 2>/dev/null; then
    jyr_fail "a row without data_incep was accepted"
fi

# Old rows go as new sessions come: a row not written for 30 days whose process is gone; never
# a row written lately, nor one whose process still runs, however old.
jyr_psql -q -c "alter table data_list_sesiune disable trigger data_list_sesiune_folosit;
    update data_list_sesiune set folosit = localtimestamp - interval '31 days', backend_pid = 0
        where session_id = 'alfa';
    update data_list_sesiune set folosit = localtimestamp - interval '29 days', backend_pid = 0
        where session_id = 'beta';
    alter table data_list_sesiune enable trigger data_list_sesiune_folosit;"
# A session that stays connected while the others come and go.
coproc live { PGOPTIONS="-c jyr.session_id=vie" psql -X -q -At 2>&1; }
echo "set role jyr; insert into data_list (data_incep, data_sf) values ('2025-07-01', '2025-07-31');
      select 'live ' || pg_backend_pid();" >&"${live[1]}"
read -r -t 30 marker <&"${live[0]}" || jyr_fail "the live session did not answer"
[ "${marker%% *}" = live ] || jyr_fail "the live session said: $marker"
jyr_psql -q -c "alter table data_list_sesiune disable trigger data_list_sesiune_folosit;
    update data_list_sesiune set folosit = localtimestamp - interval '90 days' where session_id = 'vie';
    alter table data_list_sesiune enable trigger data_list_sesiune_folosit;"
as_session delta "insert into data_list (data_incep, data_sf) values ('2025-08-01', '2025-08-31');"
expect "sessions after a new one came" "beta delta vie" \
    "$(jyr_psql -At -c "select session_id from data_list_sesiune order by session_id;" | tr '\n' ' ' | sed 's/ $//')"
as_session beta "update data_list set data_sf = '2025-04-20';"
expect "a write marks the row as used" "t" \
    "$(jyr_psql -At -c "select folosit > localtimestamp - interval '1 minute' from data_list_sesiune where session_id = 'beta';")"
echo "\\q" >&"${live[1]}"
wait "$live_PID" 2>/dev/null || true

echo "per-session reporting period passed"
