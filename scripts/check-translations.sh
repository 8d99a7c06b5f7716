#!/usr/bin/env bash
# Fails when the Japanese translation is out of step with the sources: lupdate would add a text
# the program shows or drop one it no longer has, or a text we wrote in English has no Japanese.
# (The design's own Japanese texts of the .ui forms stand as they are, untranslated.)
#   check-translations.sh LUPDATE
set -euo pipefail
lupdate=$1
cd "$(dirname "$0")/.."

ts=i18n/tessellor_ja.ts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/check.ts"
"$lupdate" -silent -locations none -no-obsolete app settings conversion output about cli \
    -extensions cpp,h -ts "$work/check.ts" >"$work/lupdate.log" 2>&1 || { cat "$work/lupdate.log" >&2; exit 1; }
if ! cmp -s "$ts" "$work/check.ts"; then
    echo "i18n/tessellor_ja.ts is not what update_translations makes of the sources:" >&2
    diff -u "$ts" "$work/check.ts" >&2 || true
    exit 1
fi
# An English source text (one without a Japanese letter) whose translation is unfinished.
untranslated=$(LC_ALL=C.UTF-8 awk '
    /<source>/ { source = $0 }
    /<translation type="unfinished">/ {
        if (source !~ /[\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xef]/) print source
    }' "$ts")
if [ -n "$untranslated" ]; then
    echo "Texts without their Japanese:" >&2
    echo "$untranslated" >&2
    exit 1
fi
echo "translations: every text of the sources, each English one in Japanese"
