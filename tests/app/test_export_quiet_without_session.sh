#!/usr/bin/env bash
# The export as cron runs it: no XDG_RUNTIME_DIR, no display, a bare environment. Standard error
# must hold only the export's own message on bad input and nothing at all on success.
# Argument: the jyr program. Run by run-with-cluster.sh (PGHOST, PGPORT, JYR_SERVICE_PASSWORD).
set -euo pipefail
jyr=$1
work=$(mktemp -d)
database="jyr_quiet_export_$$"
cleanup() {
    dropdb --if-exists --force "$database" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/home" "$work/tmp"
createdb "$database" -T jyr_tpl_demo

# cron_jyr ARGS...: jyr with what cron gives a job (HOME, PATH, a shell), plus the passwords.
cron_jyr() {
    env -i HOME="$work/home" PATH=/usr/bin:/bin SHELL=/bin/sh TMPDIR="$work/tmp" \
        JYR_SERVICE_PASSWORD="$JYR_SERVICE_PASSWORD" JYR_OPERATOR_PASSWORD=demo123 \
        "$jyr" "$@" 2>"$work/stderr" </dev/null
}

fail() {
    echo "FAIL: $*" >&2
    echo "standard error was:" >&2
    cat "$work/stderr" >&2
    exit 1
}

status=0
cron_jyr export fisa-cont --from 2025-01-01 --to 2025-01-31 --output "$work/bad.csv" || status=$?
[ "$status" -eq 2 ] || fail "bad input ended with $status, not 2"
[ "$(cat "$work/stderr")" = "--operator is required" ] || fail "bad input wrote more than its message"
[ ! -e "$work/bad.csv" ] || fail "bad input wrote a file"

status=0
cron_jyr export analiza-contabila-detaliata --from 2025-01-01 --to 2025-01-31 --operator demo \
    --host 127.0.0.1 --port "$PGPORT" --database "$database" --output "$work/rows.csv" || status=$?
[ "$status" -eq 0 ] || fail "the export ended with $status, not 0"
[ ! -s "$work/stderr" ] || fail "a successful export wrote to standard error"
[ "$(wc -l <"$work/rows.csv")" -gt 1 ] || fail "the export wrote no rows"

# The print to PDF needs fonts, not a display, and is as quiet.
status=0
cron_jyr export fisa-cont --conts 4111 --from 2025-01-01 --to 2025-01-31 --operator demo \
    --host 127.0.0.1 --port "$PGPORT" --database "$database" --format pdf \
    --output "$work/fisa.pdf" || status=$?
[ "$status" -eq 0 ] || fail "the PDF export ended with $status, not 0"
[ ! -s "$work/stderr" ] || fail "a successful PDF export wrote to standard error"
pdftotext -layout "$work/fisa.pdf" "$work/fisa.txt"
grep -q "Fisa De Cont Analitic" "$work/fisa.txt" || fail "the PDF does not read back with its title"

# The runtime folder the export made for itself is private to its user.
folder="$work/tmp/jyr-runtime-$(id -u)"
[ "$(stat -c %a "$folder")" = 700 ] || fail "$folder has mode $(stat -c %a "$folder")"
echo "ok"
