#!/usr/bin/env bash
# Fails when a source file includes a header of a higher floor. The floors, lowest first:
#   settings/ <- conversion/ <- output/ <- about/ <- cli/ <- app/
# A folder may include its own headers and those of the floors below it; bench/ and tests/ stand
# outside and may include any. Prints every include that reaches up.
set -euo pipefail
cd "$(dirname "$0")/.."

floors="settings conversion output about cli app"
# '#include "folder/name.h"', and a .ui file's headers of its custom widgets.
# shellcheck disable=SC2086
grep -rnoE --include='*.h' --include='*.cpp' --include='*.in' --include='*.ui' \
    '#include "[a-z]+/[^"]+"|<header>[a-z]+/[^<]+</header>' $floors |
    awk -v floors="$floors" '
        BEGIN { n = split(floors, f, " "); for (i = 1; i <= n; ++i) rank[f[i]] = i }
        {
            split($0, part, ":")
            file = part[1]; line = part[2]
            included = substr($0, length(file) + length(line) + 3)
            gsub(/^#include "|^<header>|"$|<\/header>$/, "", included)
            split(file, from, "/"); split(included, to, "/")
            if ((to[1] in rank) && rank[to[1]] > rank[from[1]]) {
                printf "%s:%s: %s/ includes %s, a floor above it\n", file, line, from[1], included
                bad = 1
            }
            ++checked
        }
        END {
            if (checked == 0) { print "no includes found" > "/dev/stderr"; exit 1 }
            if (bad) exit 1
            printf "floors: %d includes reach only their own floor or one below it\n", checked
        }'
