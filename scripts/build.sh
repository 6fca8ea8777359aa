#!/usr/bin/env bash
# Configures and builds the project into ./build (Release with assertions kept off). Arguments
# go to cmake, e.g. -DQELTA70_BUILD_BENCHMARKS=ON; QELTA70_BUILD_JOBS sets the number of
# parallel compile jobs (default: one per core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$root/build" --parallel "${QELTA70_BUILD_JOBS:-$(nproc)}"
