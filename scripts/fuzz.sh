#!/usr/bin/env bash
# The layout reader under libFuzzer for a bounded time.
#
#   fuzz.sh [SECONDS]   configure a clang build in build-fuzz (JYR_FUZZ=ON, every object built
#                       with the fuzzer's coverage, AddressSanitizer and UBSan), build the target
#                       and run it on the seed corpus for SECONDS (default 45); exit code 0 when
#                       it found nothing. New inputs it finds stay in build-fuzz/corpus.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${JYR_FUZZ_SECONDS:-45}}
build=$top/build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
    -DJYR_FUZZ=ON -DJYR_BUILD_TESTS=OFF -DJYR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_layout_reader

corpus=$build/corpus
mkdir -p "$corpus" "$build/findings"
cp -n "$top"/fuzz/layout_corpus/* "$corpus"/ 2>/dev/null || true
# A layout just under the reader's limit of 256 KiB (1,400 columns, each a sort key and a group
# level), so that the mutations reach the large sizes and cross the limit.
[ -f "$corpus/many-keys" ] || awk -v n=1400 'BEGIN {
    v = "cxGrid1DBTableView1"
    printf "[%s]\nLayout=grid view layout\nVersion=1\nColumns=%d\nSortKeys=%d\nGroupFields=%d\n", v, n, n, n
    for (i = 0; i < n; i++) printf "\n[%s.Column%d]\nField=f%d\nCaption=\nWidth=60\nVisible=True\n", v, i, i
    for (i = 0; i < n; i++) printf "\n[%s.SortKey%d]\nField=f%d\nOrder=Ascending\n", v, i, i
    for (i = 0; i < n; i++) printf "\n[%s.Group%d]\nField=f%d\n", v, i, i
}' >"$corpus/many-keys"
log=$build/fuzz.log
status=0
ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/fuzz_layout_reader" "$corpus" \
    -max_total_time="$seconds" -max_len=266240 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/findings/" >"$log" 2>&1 || status=$?
runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 inputs in \2 s/p' "$log" | tail -1)
if [ "$status" -ne 0 ]; then
    tail -60 "$log"
    echo "fuzz: the layout reader FAILED (exit $status); the input is in $build/findings" >&2
    exit "$status"
fi
echo "fuzz: the layout reader ran ${runs:-an unknown number of inputs} without a finding"
