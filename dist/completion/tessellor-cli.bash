# bash completion for tessellor-cli                                   -*- shell-script -*-
#
# The option names come from the program's own --help, so a new option completes without an edit
# here. What an option's value is comes from the table below; for an option missing from it, the
# value name --help gives decides: <word|word|...> (lower-case words) offers those words, a name
# with PATH, DIR, FILE, SHEET or PICTURE in it completes file names, any other (a number, a size,
# a colour) nothing.

# The kind of each option's value:
#   words:a b c   one of these words
#   file          any file, or a folder to go into
#   picture       a picture file (.bmp, .jpg, .jpeg, .png)
#   sheet         a chip sheet (.bmp, .png)
#   tmx           a Tiled map (.tmx) or a folder
#   dir           a folder, or a file
#   none          a number or a size such as 16x16: nothing to offer
_tessellor_cli_value_kind()
{
    case $1 in
        --format) echo "words:bmp jpg png" ;;
        -o | --output) echo file ;;
        --sheet) echo picture ;;
        --map) echo dir ;;
        --tiled) echo tmx ;;
        --base-sheet) echo sheet ;;
        --chip | --slots | --base-count | --jobs) echo none ;;
        *) return 1 ;;
    esac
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

    local kind value
    if kind=$(_tessellor_cli_value_kind "$prev"); then
        :
    elif value=$(_tessellor_cli_value_name "$prev"); then
        if [[ $value =~ ^[a-z0-9]+(\|[a-z0-9]+)+$ ]]; then
            kind="words:${value//|/ }"
        elif [[ ${value^^} =~ PATH|DIR|FILE|SHEET|PICTURE ]]; then
            kind=file
        else
            kind=none
        fi
    fi
    case $kind in
        words:*)
            COMPREPLY=($(compgen -W "${kind#words:}" -- "$cur"))
            return
            ;;
        file | dir)
            _filedir
            return
            ;;
        picture)
            _filedir '@(bmp|jpg|jpeg|png)'
            return
            ;;
        sheet)
            _filedir '@(bmp|png)'
            return
            ;;
        tmx)
            _filedir tmx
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
