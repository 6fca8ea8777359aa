#!/usr/bin/env bash
# Builds the Debian package: configures a Release build without the tests into its own folder
# (build-package, or $QELTA70_PACKAGE_DIR), builds it and packs it with CPack. Arguments go to
# cmake; QELTA70_BUILD_JOBS sets the number of parallel compile jobs (default: one per core).
# Prints the package's path last.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${QELTA70_PACKAGE_DIR:-$root/build-package}"
# Compiled as run.sh compiles: warnings never stop it, and with ccache what test.sh compiled
# is taken from the cache (scripts/ccache-env.sh).
source "$root/scripts/ccache-env.sh"
qelta70_build_to_use
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    "${QELTA70_LAUNCHER[@]}" -DQELTA70_BUILD_TESTS=OFF "${QELTA70_USE_FLAGS[@]}" "$@"
cmake --build "$dir" --parallel "${QELTA70_BUILD_JOBS:-$(nproc)}"
rm -f "$dir"/qelta70_*.deb
(cd "$dir" && cpack -G DEB)
ls "$dir"/qelta70_*.deb
