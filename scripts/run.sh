#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
# Warnings never stop a build made to be used, also after test.sh turned them into errors.
"$root/scripts/build.sh" -DQELTA70_WARNINGS_AS_ERRORS=OFF
exec "$root/build/bin/qelta70"
