#!/usr/bin/env bash
# Checks the bash completion of zelk-tool the way bash runs it: with
# bash-completion loaded, each line of the table is completed in a folder of
# sample files and the offered words are compared. Then every command and
# option that `zelk-tool --help` lists must be offered somewhere.
# Exit status 77: skipped, bash-completion is not installed.
set -uo pipefail
completion=$1
tool=$2
framework=/usr/share/bash-completion/bash_completion
if [ ! -f "$framework" ]; then
    echo "bash-completion is not installed; skipped"
    exit 77
fi
# bash-completion's helpers read the shell's options and variables.
set +u
# shellcheck source=/dev/null
. "$framework"
# shellcheck source=/dev/null
. "$completion"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir folder
touch addresses.zlk recipes.zlk notes.txt contacts.vcf

# What the completion offers at the end of LINE, sorted, on one line.
offered() {
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    # Readline makes "=" a word of its own.
    read -ra COMP_WORDS <<<"${line//=/ = }"
    [[ $line == *' ' || $line == *= ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _zelk_tool zelk-tool "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd' '
}

status=0
# LINE|what is offered
while IFS='|' read -r line expected; do
    [ -z "$line" ] && continue
    got=$(offered "$line")
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '$line' offers '$got', not '$expected'"
        status=1
    fi
done <<'TABLE'
zelk-tool |convert export find import-vcard info list merge
zelk-tool i|import-vcard info
zelk-tool -|-- --help --help-all --version
zelk-tool info |addresses.zlk folder recipes.zlk
zelk-tool info -|-- --json
zelk-tool info --json a|addresses.zlk
zelk-tool find -|-- --backward --count --json --wildcard
zelk-tool find |
zelk-tool find smith |addresses.zlk folder recipes.zlk
zelk-tool find --count 3 smith |addresses.zlk folder recipes.zlk
zelk-tool find --count |
zelk-tool list -|-- --json --wildcard
zelk-tool list |addresses.zlk folder recipes.zlk
zelk-tool export addresses.zlk |addresses.zlk contacts.vcf folder notes.txt recipes.zlk
zelk-tool convert --to |ascii text utf8
zelk-tool convert --to=u|utf8
zelk-tool convert --to utf8 |addresses.zlk folder recipes.zlk
zelk-tool convert --to utf8 addresses.zlk |addresses.zlk contacts.vcf folder notes.txt recipes.zlk
zelk-tool convert --to utf8 addresses.zlk out.zlk |
zelk-tool import-vcard --to |ascii utf8
zelk-tool import-vcard |contacts.vcf folder
zelk-tool import-vcard contacts.vcf |addresses.zlk folder recipes.zlk
zelk-tool merge -|-- -o
zelk-tool merge |addresses.zlk folder recipes.zlk
zelk-tool merge -o |addresses.zlk folder recipes.zlk
zelk-tool merge base.zlk ours.zlk theirs.zlk |
zelk-tool list -- |addresses.zlk folder recipes.zlk
zelk-tool find -- -x |addresses.zlk folder recipes.zlk
TABLE

# Nothing that the tool offers is left out.
help=$("$tool" --help) || { echo "FAIL: zelk-tool --help"; exit 1; }
everything=" $(offered 'zelk-tool ') "
for command in $(printf '%s\n' "$help" | sed -n '/^Commands:/,$s/^  \([a-z-]*\) .*/\1/p'); do
    everything+=" $(offered "zelk-tool $command -") "
    [[ $everything == *" $command "* ]] || { echo "FAIL: the command $command is not offered"; status=1; }
done
for option in $(printf '%s\n' "$help" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    everything+=" $(offered 'zelk-tool -') "
    [[ $everything == *" $option "* ]] || { echo "FAIL: the option $option is not offered"; status=1; }
done

[ $status -eq 0 ] && echo "the completion offers what zelk-tool takes"
exit $status
