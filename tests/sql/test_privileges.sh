#!/usr/bin/env bash
# The service role reads every table and view, writes the reporting period row and the grid
# layouts, and is refused every other write.
source "$(dirname "$0")/lib.sh"

jyr_fresh_db privileges
jyr_load_schema

printf '%s\n' "set role jyr;" "$(cat <<'SQL'
do $$
declare
    r record;
    refused text := '';
    allowed text := '';
    first_column text;
begin
    -- Reading: every relation of the schema.
    for r in select c.relname from pg_class c
             where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'v')
             order by c.relname
    loop
        begin
            execute format('select * from %I limit 1', r.relname);
        exception when insufficient_privilege then
            refused := refused || ' ' || r.relname;
        end;
    end loop;
    if refused <> '' then
        raise exception 'jyr cannot read:%', refused;
    end if;

    -- Writing: no privilege to change any relation other than the two whose rows it keeps,
    -- and every attempt on a table is refused.
    for r in select c.oid, c.relname, c.relkind from pg_class c
             where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'v')
               and c.relname not in ('data_list', 'grid_style')
             order by c.relname
    loop
        if has_table_privilege(r.oid, 'INSERT, UPDATE, DELETE, TRUNCATE') then
            allowed := allowed || ' privilege:' || r.relname;
        end if;
        continue when r.relkind <> 'r';
        select attname into first_column from pg_attribute
        where attrelid = r.oid and attnum = 1;
        begin
            execute format('insert into %I default values', r.relname);
            allowed := allowed || ' insert:' || r.relname;
        exception when insufficient_privilege then null;
        end;
        begin
            execute format('update %I set %I = %I', r.relname, first_column, first_column);
            allowed := allowed || ' update:' || r.relname;
        exception when insufficient_privilege then null;
        end;
        begin
            execute format('delete from %I', r.relname);
            allowed := allowed || ' delete:' || r.relname;
        exception when insufficient_privilege then null;
        end;
        begin
            execute format('truncate %I', r.relname);
            allowed := allowed || ' truncate:' || r.relname;
        exception when insufficient_privilege then null;
        end;
    end loop;
    if allowed <> '' then
        raise exception 'jyr may write where it must not:%', allowed;
    end if;

    begin
        create table jyr_own_table (x int);
        raise exception 'jyr may create tables in the schema';
    exception when insufficient_privilege then null;
    end;
end
$$;

-- What the client writes: its reporting period row and the grid layouts, new rows included.
insert into data_list (data_incep, data_sf) values ('2025-03-01', '2025-03-31');
update data_list set data_sf = '2025-03-30';
delete from data_list;
insert into grid_style (grid_name, style_name, data_creare, emitent, grid_style_string,
                        discontinued, grid_style_bytea)
values ('JYR AnalizaRegJurnal', 'proba', current_date, 'demo', ' ', false, '\x5b5d');
update grid_style set grid_style_bytea = '\x5b315d', discontinued = true where style_name = 'proba';
delete from grid_style where style_name = 'proba';
SQL
)" | jyr_psql || jyr_fail "privileges of the service role"

echo "service role privileges passed"
