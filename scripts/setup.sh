#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, but only those that are missing.
# The fallback font draws the write and test-mode dialogs' Chinese texts; ccache keeps compiled
# files for the next build (the build scripts use it when it is there, and work without it). With --fuzz it also
# installs clang and its runtime, which the fuzz targets need.
set -euo pipefail

packages=(cmake ninja-build g++ qt6-base-dev qt6-serialport-dev libgl-dev
          libgtest-dev libgmock-dev fonts-dejavu-core fonts-droid-fallback clang-format
          desktop-file-utils appstream ccache qt6-l10n-tools)
for option in "$@"; do
    case "$option" in
        --fuzz) packages+=(clang libclang-rt-14-dev) ;;
        *) echo "usage: $0 [--fuzz]" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
