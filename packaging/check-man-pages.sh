#!/usr/bin/env bash
# Renders the built manual pages as man(1) and lintian do, failing on any
# warning, and checks that zelk-tool(1) describes every command and option
# that `zelk-tool --help` lists, and that each page's footer dates the
# release (the newest entry of CHANGELOG, or SOURCE_DATE_EPOCH as the build
# was given it), not the day of the build. Exit status 77: skipped, because
# the pages were not built (no scdoc) or groff is not installed.
#
#   check-man-pages.sh PAGES ZELK-TOOL CHANGELOG [SOURCE_DATE_EPOCH]
set -uo pipefail
pages=$1
tool=$2
changelog=$3
epoch=${4:-}
if [ ! -f "$pages/zelk.1" ] || [ ! -f "$pages/zelk-tool.1" ]; then
    echo "the manual pages were not built (scdoc is not installed); skipped"
    exit 77
fi
if ! command -v groff >/dev/null 2>&1; then
    echo "groff is not installed; skipped"
    exit 77
fi

status=0
fail() {
    echo "FAIL: $1"
    status=1
}

if [ -n "$epoch" ]; then
    released=$(date -u -d "@$epoch" +%F)
else
    released=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$changelog" | head -n1)" +%F)
fi
[ -n "$released" ] || fail "no release date in $changelog"
for page in "$pages/zelk.1" "$pages/zelk-tool.1"; do
    name=$(basename "$page" .1)
    grep -q "^\.TH \"$name\" \"1\" \"$released\" " "$page" \
        || fail "$page is not dated $released, the release's date: $(grep '^\.TH' "$page")"
    warnings=$(groff -man -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
    if command -v man >/dev/null 2>&1; then
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man warns about $page: $warnings"
    fi
    cmp -s "$page" <(gzip -dc "$page.gz") || fail "$page.gz is not $page compressed"
done

# The text of a page as a reader sees it, without fonts. (grep -q reads it
# from a here-string: in a pipe, grep's early exit could fail the pipe.)
rendered() {
    groff -man -Tutf8 -P-cbou "$1" 2>/dev/null
}
tool_page=$(rendered "$pages/zelk-tool.1")
help=$("$tool" --help) || fail "zelk-tool --help"
commands=$(printf '%s\n' "$help" | sed -n '/^Commands:/,$s/^  \([a-z-]*\) .*/\1/p')
[ -n "$commands" ] || fail "no commands in zelk-tool --help"
for command in $commands; do
    # Each command's own entry begins a line, with an example after it.
    grep -qE "^ +$command( |$)" <<<"$tool_page" \
        || fail "zelk-tool(1) has no entry for $command"
    grep -qE "^ +zelk-tool $command " <<<"$tool_page" \
        || fail "zelk-tool(1) has no example of $command"
done
for option in $(printf '%s\n' "$help" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qE -- "^ +(-[a-z], )?$option( |$)" <<<"$tool_page" \
        || fail "zelk-tool(1) does not describe $option"
done
for heading in 'EXIT STATUS' EXAMPLES; do
    grep -qx "$heading" <<<"$tool_page" || fail "zelk-tool(1) has no $heading"
done

zelk_page=$(rendered "$pages/zelk.1")
for entry in '-h, --help' '-v, --version' '\*\.zlk' 'Zelk\.conf' '\$XDG_STATE_HOME/zelk/' '\.journal'; do
    grep -qE -- "^ +.*$entry" <<<"$zelk_page" || fail "zelk(1) lacks an entry for $entry"
done

[ $status -eq 0 ] && echo "the manual pages render cleanly and cover every command and option"
exit $status
