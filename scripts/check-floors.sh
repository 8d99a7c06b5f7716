#!/usr/bin/env bash
# Fails when a source file includes a header of a higher floor. The floors, lowest first:
#   settings/ <- conversion/ <- output/ <- about/ <- cli/ <- app/
# A folder may include its own headers and those of the floors below it; bench/ and tests/ stand
# outside and may include any. Prints every include that reaches up.
set -euo pipefail
cd "$(dirname "$0")/.."

floors=(settings conversion output about cli app)
declare -A rank
for i in "${!floors[@]}"; do
    rank[${floors[$i]}]=$i
done

found=0
checked=0
for folder in "${floors[@]}"; do
    while IFS= read -r file; do
        checked=$((checked + 1))
        # '#include "folder/name.h"', and the forms a .ui file names its custom widgets' headers in.
        while IFS=: read -r line included; do
            target=${included%%/*}
            [ -n "${rank[$target]+set}" ] || continue
            if [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
                echo "$file:$line: $folder/ includes $included, a floor above it"
                found=1
            fi
        done < <(grep -noE '#include "[a-z]+/[^"]+"|<header>[a-z]+/[^<]+</header>' "$file" |
            sed -E 's/#include "|<header>//; s/"$|<\/header>$//')
    done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.in' -o -name '*.ui' \) | sort)
done
[ "$checked" -gt 0 ] || { echo "no sources found" >&2; exit 1; }
[ "$found" -eq 0 ] || exit 1
echo "floors: $checked files include only their own floor and those below it"
