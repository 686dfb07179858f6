#!/usr/bin/env bash
# The manual pages, the README's command-line section and `jyr --help` describe one command
# line: the same commands, the same export options, the same analyses and the same password
# variable. Arguments: the jyr program, the folder of the built manual pages, the README.
set -euo pipefail
jyr=$1
pages=$2
readme=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

env -i PATH=/usr/bin:/bin HOME="$work" ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} "$jyr" --help \
    >"$work/help" </dev/null
# Rendered as a reader sees them, so that roff's escapes (\-) are gone.
for page in jyr jyr-export; do
    MANWIDTH=200 man -l "$pages/$page.1" 2>/dev/null >"$work/$page.txt"
    grep -q . "$work/$page.txt" || fail "the manual page $page renders empty"
done
# The section from its heading to the next heading.
awk '/^### Analyses from the command line/ { on = 1; next } on && /^#/ { exit } on' "$readme" \
    >"$work/readme-section"
grep -q . "$work/readme-section" || fail "the README has no command-line section"

# options FILE: the long options that FILE names, one a line, sorted.
options() { grep -o -- '--[a-z][a-z-]*' "$1" | sort -u; }
# analyses FILE: the analysis names in FILE that the help lists.
help_analyses=$(sed -n 's/^ANALYSIS is one of: //p' "$work/help" | tr -d ' ' | tr ',' '\n' | sort -u)
[ -n "$help_analyses" ] || fail "jyr --help lists no analysis"

# The export's options: those of the help's export usage, exactly, in the export's page and in
# the README's section (not --version and --help, which belong to the program).
sed -n '/^usage: jyr export/,$p' "$work/help" >"$work/export-help"
for place in jyr-export.txt readme-section; do
    if ! diff <(options "$work/export-help") <(options "$work/$place") >"$work/diff"; then
        fail "the export options of $place differ from jyr --help's ('<' help only, '>' $place only):
$(cat "$work/diff")"
    fi
done

# Every analysis of the help in the export's page and the README's section, and no other name
# in their lists.
for analysis in $help_analyses; do
    for place in jyr-export.txt readme-section; do
        grep -qw -- "$analysis" "$work/$place" || fail "$place does not name the analysis $analysis"
    done
done
# The README names them in backticks; the page in its list after "ANALYSIS is one of".
# shellcheck disable=SC2016 # the backticks are the README's, not the shell's
readme_analyses=$(grep -o '`[a-z-]*`' "$work/readme-section" | tr -d '`' \
    | grep -vx 'csv\|text\|xlsx\|all-rows\|-' | sort -u)
[ "$readme_analyses" = "$help_analyses" ] \
    || fail "the README's analyses differ from jyr --help's: $(tr "\n" " " <<<"$readme_analyses")"
page_analyses=$(tr '\n' ' ' <"$work/jyr-export.txt" | tr -s ' ' | sed -n 's/.*ANALYSIS is one of \([^;]*\);.*/\1/p' \
    | sed 's/ or /, /' | tr -d ' ' | tr ',' '\n' | sort -u)
[ "$page_analyses" = "$help_analyses" ] \
    || fail "the manual page's analyses differ from jyr --help's: $(tr "\n" " " <<<"$page_analyses")"

# The commands of the help's usage, with --help itself, in the program's page and in the README.
commands=$(sed -n 's/^\(usage:\)\? *jyr \(--\?[a-z-]*\).*/\2/p' "$work/help" | sort -u)
[ -n "$commands" ] || fail "jyr --help names no command"
for command in $commands --help; do
    grep -qw -- "jyr $command" "$work/jyr.txt" || fail "the manual page jyr lacks \"jyr $command\""
    grep -qF -- "jyr $command" "$readme" || fail "the README lacks \"jyr $command\""
done

grep -o 'JYR_[A-Z_]*' "$work/help" | sort -u | while read -r variable; do
    for place in "$work/jyr-export.txt" "$work/readme-section"; do
        grep -q "$variable" "$place" || fail "$(basename "$place") does not name $variable"
    done
done
echo "the manual pages, the README and jyr --help agree"
