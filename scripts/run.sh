#!/usr/bin/env bash
# Installs what is missing, builds the application alone (Release, no tests) into ./build-run
# and starts it. Its own folder: test.sh's build never makes this one build again, nor the
# other way round; with ccache, what test.sh compiled is taken from the cache (see
# scripts/ccache-env.sh). Warnings never stop this build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
source "$root/scripts/ccache-env.sh"
qelta70_build_to_use
build="$root/build-run"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${QELTA70_LAUNCHER[@]}" \
        -DQELTA70_BUILD_TESTS=OFF "${QELTA70_USE_FLAGS[@]}"
fi
cmake --build "$build" --parallel "${QELTA70_BUILD_JOBS:-$(nproc)}" --target qelta70
exec "$build/bin/qelta70"
