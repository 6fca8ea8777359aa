#!/usr/bin/env bash
# Installs what is missing, builds the application alone (Release, no tests) into ./build-run
# and starts it. Its own folder: test.sh's build never makes this one build again, nor the
# other way round.
#
# The compiler options are test.sh's, warnings as errors included, followed by -Wno-error:
# warnings never stop a build made to be used. ccache leaves that last option out of its
# hash, so a file test.sh compiled is taken from the cache, and stores nothing from here, so
# that a result with warnings never reaches test.sh's build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
source "$root/scripts/ccache-env.sh"
export CCACHE_IGNOREOPTIONS="-Wno-error"
export CCACHE_READONLY=1
build="$root/build-run"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${QELTA70_LAUNCHER[@]}" \
        -DQELTA70_BUILD_TESTS=OFF -DQELTA70_WARNINGS_AS_ERRORS=ON -DQELTA70_WARNINGS_NEVER_STOP=ON
fi
cmake --build "$build" --parallel "${QELTA70_BUILD_JOBS:-$(nproc)}" --target qelta70
exec "$build/bin/qelta70"
