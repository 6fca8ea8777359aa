#!/usr/bin/env bash
# Configures and builds the project into ./build (Release) with the test suite: what
# test.sh runs, and the folder for running single tests. Arguments go to cmake, e.g.
# -DQELTA70_BUILD_BENCHMARKS=ON; QELTA70_BUILD_JOBS sets the number of parallel compile jobs
# (default: one per core). Compiles through ccache when it is installed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/ccache-env.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${QELTA70_LAUNCHER[@]}" "$@"
cmake --build "$root/build" --parallel "${QELTA70_BUILD_JOBS:-$(nproc)}"
