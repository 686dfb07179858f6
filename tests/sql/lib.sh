# shellcheck shell=bash
# Shared helpers of the SQL tests. Each test script sources this file, creates its own fresh
# database(s) with jyr_fresh_db and leaves them dropped on exit, so scripts can run in
# parallel on one cluster. Connection facts come from PGHOST, PGPORT and PGUSER (a superuser).
set -euo pipefail

JYR_SQL_TEST_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${JYR_SQL_DIR:=$(cd "$JYR_SQL_TEST_DIR/../../sql" && pwd)}"
export JYR_SQL_DIR
unset PGOPTIONS PGDATABASE

JYR_TEST_DBS=()

jyr_cleanup() {
    local db
    for db in "${JYR_TEST_DBS[@]}"; do
        dropdb --if-exists --force "$db" >/dev/null 2>&1 || true
    done
}
trap jyr_cleanup EXIT

# Creates an empty database named after the test and this process, and makes it the default.
jyr_fresh_db() {
    local name="jyr_sqltest_${1}_$$"
    createdb "$name"
    JYR_TEST_DBS+=("$name")
    export PGDATABASE="$name"
}

jyr_psql() {
    psql -X -q -v ON_ERROR_STOP=1 "$@"
}

jyr_load_schema() {
    jyr_psql -f "$JYR_SQL_DIR/schema.sql" >/dev/null
}

# jyr_load_demo [scale]: the demo generator at the given scale (default 1).
jyr_load_demo() {
    jyr_psql -v scale="${1:-1}" -f "$JYR_SQL_DIR/demo_data.sql" >/dev/null
}

jyr_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The file of a client query: an analysis's own ("u_frmX/dsY", the very file the program
# sends, under src/reports/), or one of the other queries stored under queries/.
jyr_query_file() {
    case "$1" in
        */*) echo "$JYR_SQL_TEST_DIR/../../src/reports/$1.sql" ;;
        *) echo "$JYR_SQL_TEST_DIR/queries/$1.sql" ;;
    esac
}

# Writes the text of a client query for PREPARE: the client binds its :name parameters as real
# parameters, so they become $1, $2, ... in the order listed.
jyr_query_text() {
    local name="$1" file
    file=$(jyr_query_file "$1")
    shift
    local sed_args=() n=1 p
    for p in "$@"; do
        sed_args+=(-e "s/:$p\\b/\$$n/g")
        n=$((n + 1))
    done
    if [ ${#sed_args[@]} -eq 0 ]; then
        cat "$file"
    else
        sed "${sed_args[@]}" "$file"
    fi
}

# The analyses, one "FOLDER NAME" line each: every analysis folder u_frm* under src/reports/
# with its query NAME ("u_frmX/dsY"). An analysis's own test data lives in the folder of the
# same name under tests/ (client-query, columns, results.md5); each analysis must have it.
jyr_analyses() {
    local dir folder sql
    for dir in "$JYR_SQL_TEST_DIR"/../../src/reports/u_frm*/; do
        folder=$(basename "$dir")
        [ -d "$JYR_SQL_TEST_DIR/../$folder" ] || jyr_fail "the analysis $folder has no folder tests/$folder"
        for sql in "$dir"*.sql; do
            echo "$folder $folder/$(basename "$sql" .sql)"
        done
    done
}

# The test data folder of an analysis.
jyr_analysis_tests() {
    echo "$JYR_SQL_TEST_DIR/../$1"
}
