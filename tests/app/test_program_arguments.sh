#!/usr/bin/env bash
# What the program answers on its command line before it starts a window: its version, the
# usage for what it does not know, and an export that needs no display whatever platform the
# session names. Argument: the jyr program.
set -euo pipefail
jyr=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# run NAME ARGS...: the program with a bare environment; its exit code, out and err kept.
run() {
    local name=$1
    shift
    local status=0
    env -i HOME="$work" PATH=/usr/bin:/bin TMPDIR="$work" "$@" >"$work/$name.out" \
        2>"$work/$name.err" </dev/null || status=$?
    echo "$status" >"$work/$name.status"
}

run version "$jyr" --version
[ "$(cat "$work/version.status")" = 0 ] || fail "--version ended with $(cat "$work/version.status")"
grep -qx 'jyr [0-9][0-9.]*' "$work/version.out" || fail "--version printed: $(cat "$work/version.out")"

for arguments in "--bogus" "exprot fisa-cont" "-v"; do
    # shellcheck disable=SC2086
    run unknown "$jyr" $arguments
    [ "$(cat "$work/unknown.status")" = 2 ] || fail "'$arguments' ended with $(cat "$work/unknown.status"), not 2"
    grep -q '^usage: jyr' "$work/unknown.err" || fail "'$arguments' printed no usage"
    grep -q 'ANALYSIS is one of: ' "$work/unknown.err" || fail "'$arguments' named no analysis"
done

run help "$jyr" --help
[ "$(cat "$work/help.status")" = 0 ] || fail "--help ended with $(cat "$work/help.status")"
grep -q '^usage: jyr' "$work/help.out" || fail "--help printed no usage"

# A platform that needs a display, and none: the export still runs (here: to its own check).
run xcb env QT_QPA_PLATFORM=xcb "$jyr" export fisa-cont --from 2025-01-01 --to 2025-01-31 \
    --output "$work/x.csv"
[ "$(cat "$work/xcb.status")" = 2 ] || fail "export under xcb ended with $(cat "$work/xcb.status"): $(cat "$work/xcb.err")"
[ "$(cat "$work/xcb.err")" = "--operator is required" ] || fail "export under xcb said: $(cat "$work/xcb.err")"
# The desktop without a display says so in one line and ends with an error, never an abort;
# --help, --version and export above ran with no display at all (env -i).
for platform in "" xcb wayland; do
    if [ -n "$platform" ]; then
        run desktop env QT_QPA_PLATFORM=$platform "$jyr"
    else
        run desktop "$jyr"
    fi
    [ "$(cat "$work/desktop.status")" = 1 ] || fail "the desktop without a display (platform '$platform') ended with $(cat "$work/desktop.status")"
    [ "$(wc -l <"$work/desktop.err")" = 1 ] || fail "the desktop without a display said: $(cat "$work/desktop.err")"
    grep -q 'needs a graphical session' "$work/desktop.err" || fail "the desktop without a display said: $(cat "$work/desktop.err")"
    [ ! -s "$work/desktop.out" ] || fail "the desktop without a display printed: $(cat "$work/desktop.out")"
done
# A jyr without its desktop program beside it (a broken installation) says so and ends.
mkdir "$work/alone"
cp "$jyr" "$work/alone/jyr"
run alone env DISPLAY=:0 "$work/alone/jyr"
[ "$(cat "$work/alone.status")" = 1 ] || fail "jyr without the desktop program ended with $(cat "$work/alone.status")"
grep -q 'the desktop program cannot start' "$work/alone.err" || fail "jyr without the desktop program said: $(cat "$work/alone.err")"

# The commands without a window start without the widgets: only the desktop program loads them.
if ldd "$jyr" | grep -q 'libQt6Widgets'; then
    fail "jyr loads the widgets: $(ldd "$jyr" | grep libQt6Widgets)"
fi
echo "program arguments answered"
