#!/usr/bin/env bash
# Builds the radio and tool test programs, with the simulated radio and the tool they start,
# with ThreadSanitizer into ./build-tsan, and runs those two suites there. Any report fails the
# run. Arguments go to cmake; QELTA70_BUILD_JOBS sets the number of parallel compile jobs
# (default: one per core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/ccache-env.sh"
suites=(radio_tests cli_tests)
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQELTA70_SANITIZE_THREAD=ON "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "${QELTA70_LAUNCHER[@]}" "$@"
cmake --build "$root/build-tsan" --parallel "${QELTA70_BUILD_JOBS:-$(nproc)}" \
    --target "${suites[@]}"
cd "$root/build-tsan"
reports="$root/build-tsan/tsan-reports"
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:halt_on_error=0:exitcode=66:log_path=$reports/report:${TSAN_OPTIONS:-}"
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(($(nproc) * 2))" --timeout 600 \
    -L "^($(IFS='|'; echo "${suites[*]}"))\$" || status=$?
exit $status
