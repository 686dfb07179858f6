#!/usr/bin/env bash
# The readers of outside bytes under libFuzzer for a bounded time each: the grid layout reader
# (layout), the connection profiles file reader (profiles) and the jyr.conf reader (settings).
#
#   fuzz.sh [SECONDS] [TARGET...]   configure a clang build in build-fuzz (JYR_FUZZ=ON, every
#                                   object built with the fuzzer's coverage, AddressSanitizer and
#                                   UBSan), build the targets (all three by default) and run
#                                   each on its seed corpus for SECONDS (default 45); exit code 0
#                                   when none found anything, 77 when clang or libFuzzer is
#                                   missing. New inputs found stay in build-fuzz/corpus-TARGET,
#                                   failing ones go to build-fuzz/findings.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${JYR_FUZZ_SECONDS:-45}}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(layout profiles settings)
build=$top/build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)

if ! command -v clang++ >/dev/null \
    || ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char *, unsigned long) { return 0; }' \
        | clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
    echo "fuzz: clang with libFuzzer is not installed (libclang-rt-14-dev); skipped" >&2
    exit 77
fi

program() {
    case $1 in
    layout) echo fuzz_layout_reader ;;
    profiles) echo fuzz_profiles_file ;;
    settings) echo fuzz_settings_file ;;
    *) echo "fuzz: unknown target $1 (layout, profiles, settings)" >&2; exit 2 ;;
    esac
}

programs=()
for target in "${targets[@]}"; do programs+=("$(program "$target")"); done

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
    -DJYR_FUZZ=ON -DJYR_BUILD_TESTS=OFF -DJYR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${programs[@]}"

# A layout just under the reader's limit of 256 KiB (1,400 columns, each a sort key and a group
# level), so that the mutations reach the large sizes and cross the limit.
many_keys_layout() {
    awk -v n=1400 'BEGIN {
        v = "cxGrid1DBTableView1"
        printf "[%s]\nLayout=grid view layout\nVersion=1\nColumns=%d\nSortKeys=%d\nGroupFields=%d\n", v, n, n, n
        for (i = 0; i < n; i++) printf "\n[%s.Column%d]\nField=f%d\nCaption=\nWidth=60\nVisible=True\n", v, i, i
        for (i = 0; i < n; i++) printf "\n[%s.SortKey%d]\nField=f%d\nOrder=Ascending\n", v, i, i
        for (i = 0; i < n; i++) printf "\n[%s.Group%d]\nField=f%d\n", v, i, i
    }'
}

mkdir -p "$build/findings"
status=0
for target in "${targets[@]}"; do
    corpus=$build/corpus-$target
    mkdir -p "$corpus"
    cp -n "$top/fuzz/${target}_corpus"/* "$corpus"/ 2>/dev/null || true
    case $target in
    # Past the layout limit, so that the refusal is reached too.
    layout) max_len=266240; [ -f "$corpus/many-keys" ] || many_keys_layout >"$corpus/many-keys" ;;
    # Past the profiles file limit would only test the size check: a file of many profiles.
    profiles) max_len=65536 ;;
    # jyr.conf is a few lines; long lines and many of them still fit.
    settings) max_len=16384 ;;
    esac
    log=$build/fuzz-$target.log
    run_status=0
    ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/$(program "$target")" "$corpus" \
        -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" >"$log" 2>&1 || run_status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    if [ "$run_status" -ne 0 ]; then
        tail -60 "$log"
        echo "fuzz: $target FAILED (exit $run_status) after ${runs:-?} inputs; the input is in $build/findings" >&2
        status=$run_status
        continue
    fi
    rate=$(( ${runs:-0} / ( ${took:-$seconds} > 0 ? ${took:-$seconds} : 1 ) ))
    echo "fuzz: $target ran ${runs:-an unknown number of} inputs in ${took:-?} s (${rate}/s), corpus $(ls "$corpus" | wc -l) inputs, without a finding"
done
exit "$status"
