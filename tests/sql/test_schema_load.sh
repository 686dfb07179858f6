#!/usr/bin/env bash
# The schema loads into empty databases one after the other (the second load finds the
# service role already there), creates every table and view the client names, and leaves
# the service role's password alone; the password script sets it from the environment only.
source "$(dirname "$0")/lib.sh"

password_of() {
    psql -X -At -d postgres -c "select coalesce(rolpassword, '<none>') from pg_authid where rolname = '$1';"
}

before=$(password_of jyr)
jyr_fresh_db load1
jyr_load_schema
jyr_fresh_db load2
jyr_load_schema
[ "$(password_of jyr)" = "$before" ] || jyr_fail "loading the schema changed the password of jyr"

jyr_psql <<'SQL'
do $$
declare
    missing text;
begin
    select string_agg(want.name || ' (' || want.kind || ')', ', ') into missing
    from (values
        ('emitent', 'r'), ('grid_style', 'r'), ('conts', 'r'), ('conta', 'r'),
        ('conta_lang', 'r'), ('doc', 'r'), ('doc_poz', 'r'), ('doc_contare', 'r'),
        ('tip_doc', 'r'), ('reg_jurnal', 'r'), ('canal_vanzare', 'r'), ('capitol_bugetar', 'r'),
        ('obiect_urm_chelt', 'r'), ('data_list', 'v'), ('view_contab_det', 'v'),
        ('view_postc_rulaj_det', 'v'), ('view_conta_sold_per_incep', 'v'),
        ('view_contab_rulaj_reg_per', 'v'), ('view_verif_tva_inclus', 'v')
    ) want(name, kind)
    left join pg_class c on c.relname = want.name and c.relkind = want.kind
                        and c.relnamespace = 'public'::regnamespace
    where c.oid is null;
    if missing is not null then
        raise exception 'missing relations: %', missing;
    end if;
    if not exists (select from pg_roles where rolname = 'jyr' and rolcanlogin
                   and not rolsuper and not rolcreaterole and not rolcreatedb) then
        raise exception 'role jyr is missing, cannot log in, or has more than it needs';
    end if;
end
$$;
SQL

# The password script, on a throwaway role so that the cluster's jyr keeps its password.
role="jyr_sqltest_pw_$$"
psql -X -q -d postgres -c "create role $role login;"
trap 'psql -X -q -d postgres -c "drop role if exists $role;"; jyr_cleanup' EXIT

if JYR_SERVICE_PASSWORD='' jyr_psql -v service_role="$role" -f "$JYR_SQL_DIR/set_service_password.sql" >/dev/null 2>&1; then
    jyr_fail "the password script accepted an empty JYR_SERVICE_PASSWORD"
fi
if (unset JYR_SERVICE_PASSWORD; jyr_psql -v service_role="$role" -f "$JYR_SQL_DIR/set_service_password.sql" >/dev/null 2>&1); then
    jyr_fail "the password script ran without JYR_SERVICE_PASSWORD"
fi
[ "$(password_of "$role")" = "<none>" ] || jyr_fail "a failed run of the password script set a password"

secret="pw'with \"quotes\" and spaces $$"
JYR_SERVICE_PASSWORD="$secret" jyr_psql -v service_role="$role" -f "$JYR_SQL_DIR/set_service_password.sql" >/dev/null
stored=$(password_of "$role")
case "$stored" in
    SCRAM-SHA-256\$*) ;;
    *) jyr_fail "the password of $role is not stored as a SCRAM verifier" ;;
esac
case "$stored" in
    *"$secret"*) jyr_fail "the password is stored in the clear" ;;
esac

echo "schema loads twice; password script works"
