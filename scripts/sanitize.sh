#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-asan and
# runs the whole test suite there. A finding of either sanitizer ends its test program, so the
# test fails. Arguments go to cmake; QELTA70_BUILD_JOBS sets the number of parallel compile
# jobs (default: one per core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQELTA70_SANITIZE=ON "$@"
cmake --build "$root/build-asan" --parallel "${QELTA70_BUILD_JOBS:-$(nproc)}"
cd "$root/build-asan"
# Stack traces for undefined behaviour; leaks count as findings too (ASan's default).
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
