#!/usr/bin/env bash
# Builds the Debian package: configures a Release build without the tests into its own folder
# (build-package, or $QELTA70_PACKAGE_DIR), builds it and packs it with CPack. Arguments go to
# cmake; QELTA70_BUILD_JOBS sets the number of parallel compile jobs (default: one per core).
# Prints the package's path last.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${QELTA70_PACKAGE_DIR:-$root/build-package}"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQELTA70_BUILD_TESTS=OFF "$@"
cmake --build "$dir" --parallel "${QELTA70_BUILD_JOBS:-$(nproc)}"
rm -f "$dir"/qelta70_*.deb
(cd "$dir" && cpack -G DEB)
ls "$dir"/qelta70_*.deb
