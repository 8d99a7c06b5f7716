# bash completion for tessellor-cli                                   -*- shell-script -*-
#
# The option names come from the program's own --help, so a new option completes without an edit
# here, and so does its value, by the value name --help gives it:
#   <word|word|...>   (lower-case words) those words;
#   PICTURE           a picture file (.bmp, .jpg, .jpeg, .png) or a folder to go into;
#   SHEET             a chip sheet (.bmp, .png) or a folder;
#   PATH.ext          (one of several, such as PATH.tmx|DIR) a file ending in .ext or a folder;
#   PATH, DIR, FILE   any file or folder;
#   anything else     (a number, a size, a colour) nothing.

# The kind of the value named $1, as _tessellor_cli completes it: "words:a b c", "files:ext|ext",
# "file" or "none".
_tessellor_cli_value_kind()
{
    local value=$1 token extensions=() any=
    if [[ $value =~ ^[a-z0-9]+(\|[a-z0-9]+)+$ ]]; then
        echo "words:${value//|/ }"
        return
    fi
    for token in ${value//|/ }; do
        case ${token^^} in
            PICTURE) extensions+=(bmp jpg jpeg png) ;;
            SHEET) extensions+=(bmp png) ;;
            PATH.* | FILE.*) extensions+=("${token#*.}") ;;
            *PATH* | *DIR* | *FILE*) any=1 ;;
        esac
    done
    if [[ ${#extensions[@]} -gt 0 ]]; then
        local joined=${extensions[*]}
        echo "files:${joined// /|}"
    elif [[ -n $any ]]; then
        echo file
    else
        echo none
    fi
}

# Reads the "  -o, --output <PATH>  text" lines of --help into _tessellor_cli_names (every option
# name) and _tessellor_cli_values (option=value name, for options that take one), once per program.
_tessellor_cli_read_help()
{
    [[ ${_tessellor_cli_help_of-} == "$1" ]] && return
    _tessellor_cli_help_of=$1
    _tessellor_cli_names=()
    _tessellor_cli_values=()
    local line names value name
    # Qt indents option lines by two blanks, the lines of a long description further.
    local pattern='^  (-[[:alnum:]](, --[[:alnum:]-]+)?|--[[:alnum:]-]+)( <([^>]*)>)?'
    while IFS= read -r line; do
        [[ $line =~ $pattern ]] || continue
        names=${BASH_REMATCH[1]//,/}
        value=${BASH_REMATCH[4]}
        for name in $names; do
            _tessellor_cli_names+=("$name")
            [[ -n $value ]] && _tessellor_cli_values+=("$name=$value")
        done
    done < <(LC_ALL=C.UTF-8 "$1" --help 2>/dev/null)
}

# The value name --help gives the option, or nothing when it takes no value.
_tessellor_cli_value_name()
{
    local entry
    for entry in "${_tessellor_cli_values[@]}"; do
        if [[ ${entry%%=*} == "$1" ]]; then
            echo "${entry#*=}"
            return 0
        fi
    done
    return 1
}

_tessellor_cli()
{
    local cur prev words cword
    _init_completion || return

    _tessellor_cli_read_help "$1"

    local kind= value
    if value=$(_tessellor_cli_value_name "$prev"); then
        kind=$(_tessellor_cli_value_kind "$value")
    fi
    case $kind in
        words:*)
            COMPREPLY=($(compgen -W "${kind#words:}" -- "$cur"))
            return
            ;;
        files:*)
            _filedir "@(${kind#files:})"
            return
            ;;
        file)
            _filedir
            return
            ;;
        none)
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "${_tessellor_cli_names[*]}" -- "$cur"))
        return
    fi
    # The map pictures, and folders to reach them.
    _filedir '@(bmp|jpg|jpeg|png)'
} &&
    complete -F _tessellor_cli tessellor-cli

# ex: filetype=sh
