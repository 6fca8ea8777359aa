#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds with warnings as errors, and runs the
# whole test suite. Also, on request (CI asks for all five):
#   --sanitizers  the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
#                 in ./build-asan (scripts/sanitize.sh)
#   --tsan        the radio and tool suites (with the simulated radio and the tool they start)
#                 under ThreadSanitizer, in ./build-tsan; any report fails (scripts/tsan.sh)
#   --fuzz        each fuzz target for a minute on its seed corpus, in ./build-fuzz
#                 (scripts/fuzz.sh; installs clang when it is missing)
#   --package     builds the Debian package and checks it installed, then removes it
#                 (scripts/check-package.sh; needs root, through sudo otherwise)
#   --benchmarks  builds the benchmarks without running them, in ./build-bench, so that they
#                 never fall behind the code they measure (scripts/bench.sh --build-only)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sanitizers=false
tsan=false
fuzz=false
package=false
benchmarks=false
for option in "$@"; do
    case "$option" in
        --sanitizers) sanitizers=true ;;
        --tsan) tsan=true ;;
        --fuzz) fuzz=true ;;
        --package) package=true ;;
        --benchmarks) benchmarks=true ;;
        *) echo "usage: $0 [--sanitizers] [--tsan] [--fuzz] [--package] [--benchmarks]" >&2
           exit 2 ;;
    esac
done

# Each stage's wall time, printed at the end.
times=()
stage_start=$SECONDS
stage_done() {
    times+=("$(printf '%-12s %5d s' "$1" $((SECONDS - stage_start)))")
    stage_start=$SECONDS
}

if $fuzz; then
    "$root/scripts/setup.sh" --fuzz
else
    "$root/scripts/setup.sh"
fi
"$root/scripts/check-format.sh"
stage_done setup+format
"$root/scripts/build.sh" -DQELTA70_WARNINGS_AS_ERRORS=ON
stage_done build
# Most tests wait on a serial line or on another program and use little processor time (the
# whole suite about 14 s of it), so four run at once per core. A failed test runs once more:
# test programs running side by side share the system's serial lock folder, and a lock one of
# them still holds on a pseudo-terminal it has closed can meet another's new pseudo-terminal of
# the same number ("in use by radio_window_te..."), now and then; the failure is printed all
# the same.
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure \
    --parallel "$(($(nproc) * 4))" --repeat until-pass:2 --timeout 300)
stage_done tests
if $sanitizers; then
    "$root/scripts/sanitize.sh"
    stage_done sanitizers
fi
if $tsan; then
    "$root/scripts/tsan.sh"
    stage_done tsan
fi
if $fuzz; then
    "$root/scripts/fuzz.sh" 60
    stage_done fuzz
fi
if $benchmarks; then
    "$root/scripts/bench.sh" --build-only
    stage_done benchmarks
fi
if $package; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" "$root/scripts/check-package.sh"
    stage_done package
fi
echo "== time of each stage (load: $(uptime | sed 's/.*load average: //'))"
printf '%s\n' "${times[@]}"
