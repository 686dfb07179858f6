-- Compares the columns of the temporary table result_rows (the result of one client query) with
-- the temporary table expected_columns (pos, name, type), and checks the number of rows.
-- Settings: jyr_test.query (name for messages), jyr_test.mode ('exact': same names and types
-- in the same order; 'set': same names and types in any order; 'subset': every expected column
-- present with its type) and jyr_test.min_rows; when the temporary table expected_count holds
-- a number, the result must have exactly that many rows. Outside 'exact', a computed column may come as
-- varchar without a length where the client expects text, and as a varchar no longer than
-- the client's field.
create function pg_temp.type_fits(expected text, actual text) returns boolean
    language sql immutable
    as $f$
    select expected = actual
        or (expected = 'text' and actual = 'character varying')
        or (expected ~ '^character varying\(\d+\)$' and actual ~ '^character varying\(\d+\)$'
            and substring(actual from '\d+')::int <= substring(expected from '\d+')::int)
    $f$;

do $$
declare
    query_name text := current_setting('jyr_test.query');
    check_mode text := current_setting('jyr_test.mode');
    min_rows   bigint := current_setting('jyr_test.min_rows')::bigint;
    problems   text;
    row_count  bigint;
begin
    create temp table actual_columns as
    select attnum::int as pos, attname::text as name, format_type(atttypid, atttypmod) as type
    from pg_attribute
    where attrelid = 'pg_temp.result_rows'::regclass and attnum > 0 and not attisdropped;

    select string_agg(name, ', ') into problems
    from (select name from actual_columns group by name having count(*) > 1) dup;
    if problems is not null then
        raise exception '%: duplicate result columns: %', query_name, problems;
    end if;

    if check_mode = 'exact' then
        select string_agg(format('#%s expected %s %s, got %s %s', coalesce(e.pos, a.pos),
                                 e.name, e.type, a.name, a.type), '; ' order by coalesce(e.pos, a.pos))
        into problems
        from expected_columns e
        full join actual_columns a on a.pos = e.pos
        where e.name is distinct from a.name or e.type is distinct from a.type;
    else
        select string_agg(format('%s: expected %s, got %s', coalesce(e.name, a.name),
                                 coalesce(e.type, 'no column'), coalesce(a.type, 'no column')),
                          '; ' order by coalesce(e.pos, 1000 + a.pos))
        into problems
        from expected_columns e
        full join actual_columns a on a.name = e.name
        where (e.name is not null or check_mode = 'set')
          and not coalesce(pg_temp.type_fits(e.type, a.type), false);
    end if;
    if problems is not null then
        raise exception '%: result columns differ: %', query_name, problems;
    end if;

    select count(*) into row_count from pg_temp.result_rows;
    if row_count < min_rows then
        raise exception '%: % rows, expected at least %', query_name, row_count, min_rows;
    end if;
    if row_count <> coalesce((select n from pg_temp.expected_count), row_count) then
        raise exception '%: % rows where its source has %: a join repeats or loses rows',
            query_name, row_count, (select n from pg_temp.expected_count);
    end if;
    raise notice '%: % columns, % rows', query_name,
        (select count(*) from actual_columns), row_count;
    drop table actual_columns;
end
$$;
