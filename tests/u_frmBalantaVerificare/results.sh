# The checksums of the trial balance, for test_analysis_results.sh (sourced there).
#
# The trial balance reads the year from 1 January to the period's end out of the reporting
# period row, and splits the movements at the period's first day, its one parameter.

analysis_prepare() {
    echo "prepare balance(date) as"
    jyr_query_text "$1" pDataIncep
    echo ";"
}

analysis_checksums() {
    local name=$1 incep=$2 sf=$3
    echo "delete from data_list; insert into data_list (data_incep, data_sf) values (date_trunc('year', date '$incep')::date, '$sf');"
    echo "drop table if exists r; create temp table r as execute balance('$incep');"
    echo "select '$incep $sf $name ' || count(*) || ' ' || coalesce(md5(string_agg(r::text, E'\\n' order by r::text)), '-') from r;"
}
