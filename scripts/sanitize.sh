#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-asan and
# runs the whole test suite there. A finding of either sanitizer ends its test program, so the
# test fails. Arguments go to cmake; QELTA70_BUILD_JOBS sets the number of parallel compile
# jobs (default: one per core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/ccache-env.sh"
# Line tables (-g1) are all the findings' stack traces need, and compile a tenth faster than -g.
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQELTA70_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 "${QELTA70_LAUNCHER[@]}" "$@"
cmake --build "$root/build-asan" --parallel "${QELTA70_BUILD_JOBS:-$(nproc)}"
cd "$root/build-asan"
# Stack traces for undefined behaviour; leaks count as findings too (ASan's default).
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"
# Most tests wait on a line or another program; under the sanitizers they use more processor
# time than in test.sh's build, so two run at once per core.
# A failed test runs once more, as in test.sh (pseudo-terminal numbers meeting stale locks).
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(($(nproc) * 2))" \
    --repeat until-pass:2 --timeout 600
