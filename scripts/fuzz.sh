#!/usr/bin/env bash
# Builds the three fuzz targets (the data file, settings file and CSV readers and writers under
# libFuzzer, with AddressSanitizer and UndefinedBehaviorSanitizer) with clang into ./build-fuzz,
# and runs each for SECONDS (default 60) on a copy of its seed corpus in a temporary folder, so
# that nothing is written into the source tree. Any finding (a crash, a broken promise, a hang,
# a leak) fails the run; the input that caused it is kept in build-fuzz/findings/<target>/.
# Needs clang and its runtime: scripts/setup.sh --fuzz installs them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [SECONDS]" >&2
    exit 2
fi

# Each target and the folder of its seed inputs.
targets=(datafile_fuzz settingsfile_fuzz channelcsv_fuzz)
declare -A seeds=(
    [datafile_fuzz]="$root/tests/datafile/fixtures"
    [settingsfile_fuzz]="$root/tests/fuzz/seeds/settingsfile"
    [channelcsv_fuzz]="$root/tests/fuzz/seeds/channelcsv"
)

build="$root/build-fuzz"
source "$root/scripts/ccache-env.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQELTA70_BUILD_FUZZERS=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${QELTA70_LAUNCHER[@]}" -DQELTA70_BUILD_TESTS=OFF
cmake --build "$build" --parallel "${QELTA70_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Full allocation stacks make a run several times slower and are seldom needed.
export ASAN_OPTIONS="malloc_context_size=0:${ASAN_OPTIONS:-}"
failed=()
rates=()
for target in "${targets[@]}"; do
    corpus="$work/$target"
    findings="$build/findings/$target"
    mkdir -p "$corpus"
    cp "${seeds[$target]}"/* "$corpus/"
    rm -rf "$findings"
    mkdir -p "$findings"
    echo "== $target: $seconds s on $(ls "$corpus" | wc -l) seed inputs"
    # -timeout: one input running this long counts as a hang.
    if ! "$build/bin/$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" 2>&1 | tee "$work/$target.log"; then
        failed+=("$target")
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$target.log")"
    rates+=("$(printf '%-18s %10s inputs in %s s: %6s inputs a second' "$target" "${runs:-?}" \
        "$seconds" "${rate:-?}")")
done
echo "== inputs a second (load: $(uptime | sed 's/.*load average: //'))"
printf '%s\n' "${rates[@]}"
if [ ${#failed[@]} -gt 0 ]; then
    echo "Findings of ${failed[*]}: see $build/findings" >&2
    exit 1
fi
echo "No findings."
