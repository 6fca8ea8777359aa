#!/usr/bin/env bash
# Fails when a C++ file in src, sim, tests or bench differs from the repo's .clang-format style;
# `clang-format -i <file>` fixes one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    while IFS= read -r -d '' f; do
        files+=("$f")
    done < <(git ls-files -z -- 'src/*.h' 'src/*.cpp' 'sim/*.h' 'sim/*.cpp' 'tests/*.h' \
                 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp')
else
    while IFS= read -r -d '' f; do
        files+=("$f")
    done < <(find src sim tests bench -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
fi

if [ ${#files[@]} -eq 0 ]; then
    echo "check-format: no C++ files found" >&2
    exit 1
fi
clang-format --dry-run -Werror "${files[@]}"
echo "check-format: ${#files[@]} files follow .clang-format"
