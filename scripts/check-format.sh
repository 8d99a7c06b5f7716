#!/usr/bin/env bash
# Fails when a C++ source file differs from what clang-format makes of it with the repository's
# .clang-format; prints the places. Fix with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find app settings conversion output about cli bench tests \
        \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
clang-format --dry-run --Werror "${files[@]}"
echo "clang-format: ${#files[@]} files as formatted"
