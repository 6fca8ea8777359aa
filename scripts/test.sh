#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds with warnings as errors, and runs the
# whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh" -DQELTA70_WARNINGS_AS_ERRORS=ON
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300
