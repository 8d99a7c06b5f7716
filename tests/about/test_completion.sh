#!/usr/bin/env bash
# The shell completion of tessellor-cli, through the completion functions themselves: bash's as
# bash-completion calls it, zsh's argument lines as _arguments gets them. The options come from
# the program's --help, so every option it prints must complete, and a program with options
# added later (a stand-in printing more help) completes them and their values without an edit.
#
#   test_completion.sh COMPLETION_DIR TESSELLOR_CLI
set -euo pipefail

completion_dir=$(realpath "$1")
cli=$2
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program under its own name, first in PATH, as a user's shell finds it.
mkdir "$work/real" "$work/later" "$work/files"
ln -s "$(realpath "$cli")" "$work/real/tessellor-cli"

# A later tessellor-cli: the real options and three more, taking a fixed set of values, a colour
# and a folder.
cat >"$work/later/tessellor-cli" <<EOF
#!/bin/sh
"$work/real/tessellor-cli" "\$@" | sed 's/^  --verify /  --dither <none|ordered|noise>  Dither chips.\n  --key <RRGGBB>  Key colour.\n  --out-dir <DIR>  Where to write.\n  --verify /'
EOF
chmod +x "$work/later/tessellor-cli"

cd "$work/files"
touch town.png CAVE.PNG sea.jpg old.jpeg chips.bmp notes.txt stage.tmx field.tmj
mkdir maps

# Every option name --help prints (the short and the long spellings).
help_options() {
    LC_ALL=C.UTF-8 "$1" --help | sed -nE 's/^  (-[[:alnum:]](, --[[:alnum:]-]+)?|--[[:alnum:]-]+).*/\1/p' |
        tr -d ',' | tr ' ' '\n' | sort -u
}

# ---- bash ---------------------------------------------------------------------------------

bash_completion=/usr/share/bash-completion/bash_completion
if [ ! -r "$bash_completion" ]; then
    echo "bash-completion is not installed: run scripts/install-deps.sh" >&2
    exit 1
fi

# Completes the line (its last word, empty after a trailing blank) in a fresh bash with the
# given folder first in PATH, and prints the candidates sorted, one a line.
bash_complete() {
    local dir=$1 line=$2
    PATH="$dir:$PATH" bash --norc --noprofile -c '
        source "$1"
        source "$2"
        complete -p tessellor-cli >/dev/null || { echo "not registered"; exit 1; }
        COMP_LINE=$3
        COMP_POINT=${#COMP_LINE}
        read -ra COMP_WORDS <<<"$COMP_LINE"
        [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMPREPLY=()
        _tessellor_cli tessellor-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"
    ' bash "$bash_completion" "$completion_dir/tessellor-cli.bash" "$line" | sed '/^$/d' | sort
}

expect_bash() {
    local dir=$1 line=$2 expected=$3 got
    got=$(bash_complete "$dir" "$line" | tr '\n' ' ' | sed 's/ $//') || true
    [ "$got" = "$expected" ] || fail "bash: '$line' completes to '$got', not '$expected'"
}

# Every long option --help prints, and nothing else.
expected=$(help_options "$work/real/tessellor-cli" | grep -- '^--' | tr '\n' ' ' | sed 's/ $//')
[ -n "$expected" ] || fail "no options in the --help of $cli"
expect_bash "$work/real" "tessellor-cli --" "$expected"
expect_bash "$work/real" "tessellor-cli -o out.png --fo" "--format"
# Fixed values.
expect_bash "$work/real" "tessellor-cli --format " "bmp jpg png"
expect_bash "$work/real" "tessellor-cli --format p" "png"
# Map pictures of any case and folders, not other files.
expect_bash "$work/real" "tessellor-cli --verify " "CAVE.PNG chips.bmp maps old.jpeg sea.jpg town.png"
expect_bash "$work/real" "tessellor-cli t" "town.png"
# A base sheet is PNG or BMP; a Tiled map is .tmx, .tmj or a folder.
expect_bash "$work/real" "tessellor-cli --base-sheet " "CAVE.PNG chips.bmp maps town.png"
expect_bash "$work/real" "tessellor-cli --tiled " "field.tmj maps stage.tmx"
expect_bash "$work/real" "tessellor-cli --sheet " "CAVE.PNG chips.bmp maps old.jpeg sea.jpg town.png"
expect_bash "$work/real" "tessellor-cli --map m" "maps"
# A number or a size: nothing to offer.
expect_bash "$work/real" "tessellor-cli --chip " ""
expect_bash "$work/real" "tessellor-cli --extrude " ""
expect_bash "$work/real" "tessellor-cli --jobs " ""
expect_bash "$work/real" "tessellor-cli --palettes " ""
expect_bash "$work/real" "tessellor-cli --color-zero " ""
# Options with a fixed set of values offer exactly those.
expect_bash "$work/real" "tessellor-cli --flip " "all mirror none"
expect_bash "$work/real" "tessellor-cli --entry " "gba gbc md sms snes"
expect_bash "$work/real" "tessellor-cli --bpp " "2 4 8"
# Tiles and palettes are any file.
expect_bash "$work/real" "tessellor-cli --palette m" "maps"
expect_bash "$work/real" "tessellor-cli --tileset " "embedded external"
expect_bash "$work/real" "tessellor-cli --tiled-format " "json tmx"
# An option added later completes, with its fixed values, without an edit of the script.
expect_bash "$work/later" "tessellor-cli --dit" "--dither"
expect_bash "$work/later" "tessellor-cli --dither " "noise none ordered"
expect_bash "$work/later" "tessellor-cli --key " ""
expect_bash "$work/later" "tessellor-cli --out-dir m" "maps"

# ---- zsh ----------------------------------------------------------------------------------

if ! command -v zsh >/dev/null; then
    echo "zsh is not installed: run scripts/install-deps.sh" >&2
    exit 1
fi
zsh -n "$completion_dir/_tessellor-cli" || fail "zsh: the script does not parse"

# The _arguments lines the completion function makes, one a line.
zsh_arguments() {
    PATH="$1:$PATH" zsh -f -c '
        autoload -Uz compinit && compinit -u -D
        source "$1"
        _tessellor-cli_arguments tessellor-cli
        print -rl -- $reply
    ' zsh "$completion_dir/_tessellor-cli"
}

expect_zsh() {
    local arguments=$1 pattern=$2
    grep -qE -- "$pattern" <<<"$arguments" || fail "zsh: no argument line matches '$pattern'"
}

arguments=$(zsh_arguments "$work/real") || true
# Every option --help prints.
for option in $(help_options "$work/real/tessellor-cli"); do
    expect_zsh "$arguments" "^(\([^)]*\))?$option\["
done
expect_zsh "$arguments" '^\(-o --output\)-o\[Save all data.*\]:PATH:_files$'
expect_zsh "$arguments" '^--format\[.*\]:bmp\|jpg\|png:\(bmp jpg png\)$'
expect_zsh "$arguments" '^--base-sheet\[.*\(PNG or BMP\)\\: .*\]:SHEET:_files -g .*\(bmp\|png\)'
expect_zsh "$arguments" '^--sheet\[.*\]:PICTURE:_files -g .*\(bmp\|jpg\|jpeg\|png\)'
expect_zsh "$arguments" '^--tiled\[.*\]:PATH.tmx\|PATH.tmj\|DIR:_files -g .*\(tmx\|tmj\)'
expect_zsh "$arguments" '^--tiled-format\[.*\]:tmx\|json:\(tmx json\)$'
expect_zsh "$arguments" '^--columns\[Column-major map array \(\\\[.\\\]\\\[.\\\]\)\.\]$'
expect_zsh "$arguments" '^--chip\[.*\]:WxH: $'
expect_zsh "$arguments" '^--jobs\[Decode up to N pictures at once.*\]:N: $'
# A description that --help wraps over several lines is whole.
expect_zsh "$arguments" '^--c-source\[.* by --map with several pictures\.\]$'
arguments=$(zsh_arguments "$work/later") || true
expect_zsh "$arguments" '^--dither\[Dither chips\.\]:none\|ordered\|noise:\(none ordered noise\)$'
expect_zsh "$arguments" '^--key\[Key colour\.\]:RRGGBB: $'
expect_zsh "$arguments" '^--out-dir\[Where to write\.\]:DIR:_files$'

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "bash and zsh completion: all checks passed"
