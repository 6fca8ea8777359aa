#!/usr/bin/env bash
# Builds the benchmarks (Release, no tests) into ./build-bench, runs each, and prints their
# figures in one table; every figure is taken from a benchmark's own output, which is kept in
# build-bench/results/<benchmark>.txt. ROUNDS (default 3) sets the rounds of the transfer
# benchmarks; QELTA70_BUILD_JOBS sets the number of parallel compile jobs (default: one per
# core). Exits 1 when a benchmark fails. With --build-only it builds them and runs none (CI's
# check that they still compile against the code they measure).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_only=false
if [ "${1:-}" = "--build-only" ]; then
    build_only=true
    shift
fi
rounds="${1:-3}"
if ! [[ "$rounds" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [--build-only] [ROUNDS]" >&2
    exit 2
fi
# Compiled as run.sh compiles, so that with ccache what test.sh compiled is taken from the
# cache (scripts/ccache-env.sh).
source "$root/scripts/ccache-env.sh"
qelta70_build_to_use
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${QELTA70_LAUNCHER[@]}" \
    -DQELTA70_BUILD_TESTS=OFF "${QELTA70_USE_FLAGS[@]}" -DQELTA70_BUILD_BENCHMARKS=ON >/dev/null
benchmarks=(read_sequence_bench write_sequence_bench fleet_write_bench fleet_window_bench
            csv_import_bench autosave_bench band_list_bench)
cmake --build "$build" --parallel "${QELTA70_BUILD_JOBS:-$(nproc)}" --target "${benchmarks[@]}"
if $build_only; then
    exit 0
fi

results="$build/results"
rm -rf "$results"
mkdir -p "$results"
failed=()
run() {
    local name="$1"
    shift
    echo "== $name $*" >&2
    if ! QT_QPA_PLATFORM=offscreen "$build/bin/$name" "$@" >"$results/$name.txt" 2>&1; then
        failed+=("$name")
    fi
}
run read_sequence_bench "$rounds"
run write_sequence_bench "$rounds" 0
run fleet_write_bench "$rounds" 10
run fleet_window_bench "$rounds" 10
run csv_import_bench
run autosave_bench 500
run band_list_bench

# The dialog benchmarks print one row per round: round, wall, wire, ratio, radio late, ratio
# net, cpu, cpu/wall, bar, paints, paint gap "ms", loop late "ms", reaction median "ms",
# reaction p90 "ms".
dialog() { # file: ratios to the wire time|longest loop lateness|reaction medians
    awk '$1 ~ /^[0-9]+$/ && NF >= 18 {
            if (n == 0 || $4 < lo) lo = $4; if ($4 > hi) hi = $4;
            if ($13 > stall) stall = $13;
            if (n == 0 || $15 < rlo) rlo = $15; if ($15 > rhi) rhi = $15; n++ }
         END { if (n) printf "%.3f .. %.3f x the wire time (%d rounds)|%.1f ms|median %.3f .. %.3f ms\n",
                             lo, hi, n, stall, rlo, rhi;
               else print "no figures|no figures|no figures" }' "$1"
}
field() { # text, n: the n-th of its |-separated fields
    echo "$1" | cut -d '|' -f "$2"
}
read_figures="$(dialog "$results/read_sequence_bench.txt")"
write_figures="$(dialog "$results/write_sequence_bench.txt")"
fleet="$results/fleet_write_bench.txt"
fleet_one="$(awk '/, 1 radio / && match($0, /\([0-9.]+ x the wire bound/) {
                  r = substr($0, RSTART + 1, RLENGTH - 1) + 0
                  if (!n || r < lo) lo = r; if (r > hi) hi = r; n++ }
                  END { if (n) printf "%.3f .. %.3f x the wire bound", lo, hi; else print "no figures" }' "$fleet")"
fleet_four="$(awk '/^best:/ { sub(/.*: 4 take /, ""); print "4 radios take " $0 }' "$fleet")"
[ -n "$fleet_four" ] || fleet_four="no figures"
window_fleet="$(sed -n 's/^4 radios at once: \(.*\)$/\1/p' "$results/fleet_window_bench.txt")"
[ -n "$window_fleet" ] || window_fleet="no figures"
window_line="$(sed -n 's/^production line waiting on 4 empty ports: \(.*\)$/\1/p' "$results/fleet_window_bench.txt")"
[ -n "$window_line" ] || window_line="no figures"
autosave="$(sed -n 's/^autosave of a full plan, \(.*\)$/\1/p' "$results/autosave_bench.txt")"
[ -n "$autosave" ] || autosave="no figures"
csv="$(awk '$3 == "bytes" && $5 == "ms" { if ($4 > ms) { ms = $4; name = $1 } if ($7 > mb) mb = $7; n++ }
            END { if (n) printf "slowest of %d files %d ms (%s), peak at most %d MB", n, ms, name, mb;
                  else print "no figures" }' "$results/csv_import_bench.txt")"
bands="$(head -n 1 "$results/band_list_bench.txt")"
[ -n "$bands" ] || bands="no figures"

row() { printf '| %-35s | %s |\n' "$1" "$2"; }
echo
echo "Benchmarks (load: $(uptime | sed 's/.*load average: //'))"
row "what" "figure"
row "----" "------"
row "read of a full plan (read dialog)" "$(field "$read_figures" 1)"
row "write of a full plan (write dialog)" "$(field "$write_figures" 1)"
row "write of a full plan (the tool)" "$fleet_one"
row "several radios against one" "$fleet_four"
row "several radios, the window" "$window_fleet"
row "production line idle, the window" "$window_line"
row "engine's reaction, read" "$(field "$read_figures" 3)"
row "engine's reaction, write" "$(field "$write_figures" 3)"
row "window's loop late at most, read" "$(field "$read_figures" 2)"
row "window's loop late at most, write" "$(field "$write_figures" 2)"
row "autosave of a full plan" "$autosave"
row "CSV import, costliest files" "$csv"
row "band list at its largest" "$bands"
echo "(each benchmark's whole output: $results/)"
if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed: ${failed[*]}" >&2
    exit 1
fi
