# bash completion for korafind: its options, the databases of a folder
# (NAME.NDX offered as NAME) and of KORAPATH's folders, and the
# applications (after -a) and keywords of the database already named on
# the line, in capitals as they are searched (after -a APP, the keywords of
# that application's topics); nothing after -t, which takes any words.

# The database named on the line: the first word that is no option or
# option value.
_korafind_database() {
    local i word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
            -a | --app | -t | --text | --color | --colour) ((i++)) ;;
            -*) ;;
            *)
                printf '%s\n' "$word"
                return
                ;;
        esac
    done
}

# The applications the line asks for, as korafind's arguments: each -a with
# its value (quotes around it taken off, never evaluated), and --any-app.
_korafind_apps() {
    local i word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
            -a | --app)
                ((i++))
                ((i < COMP_CWORD)) || continue
                word=${COMP_WORDS[i]}
                word=${word#[\"\']}
                printf '%s\n' -a "${word%[\"\']}"
                ;;
            --any-app) printf '%s\n' "$word" ;;
        esac
    done
}

_korafind() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    case $prev in
        --color | --colour)
            mapfile -t COMPREPLY < <(compgen -W 'auto always never' -- "$cur")
            return
            ;;
        -t | --text) return ;; # any words
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '-a --app --any-app --any-keyword -t --text --any-text --case
            -l --list -s --show --json --html --color --databases --help --version' -- "$cur")
        return
    fi
    local database
    database=$(_korafind_database)
    if [[ -z $database ]]; then
        local name
        while IFS= read -r name; do
            if [[ -d $name ]]; then
                COMPREPLY+=("$name/")
            elif [[ $name == *.NDX ]]; then
                COMPREPLY+=("${name%.NDX}")
            fi
        done < <(compgen -f -- "$cur")
        # A name without a folder may also be one of KORAPATH's databases.
        if [[ $cur != */* && -n $KORAPATH ]]; then
            while IFS=$'\t' read -r name _; do
                [[ $name == "$cur"* && " ${COMPREPLY[*]} " != *" $name "* ]] && COMPREPLY+=("$name")
            done < <("${COMP_WORDS[0]}" --databases 2>/dev/null)
        fi
        compopt -o nospace 2>/dev/null
        return
    fi
    # Field 3 of korafind's lines holds the applications, field 4 the keywords.
    local field=4 apps=()
    if [[ $prev == -a || $prev == --app ]]; then
        field=3
    else
        mapfile -t apps < <(_korafind_apps)
    fi
    local words
    if ((${#apps[@]})); then
        words=$("${COMP_WORDS[0]}" "$database" "${apps[@]}" --color=never 2>/dev/null | cut -f 4 | tr ' ' '\n' | sort -u)
    else
        words=$("${COMP_WORDS[0]}" "$database" --list --color=never 2>/dev/null | cut -f "$field" | tr ' ' '\n' | sort -u)
    fi
    mapfile -t COMPREPLY < <(compgen -W "$words" -- "${cur^^}")
}

complete -F _korafind korafind
