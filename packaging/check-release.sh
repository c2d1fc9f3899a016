#!/bin/sh
# Every place that names the release names the version being built: the
# changelog's latest entry (the package's changelog.gz), the AppStream
# metadata's latest release and the first line of each help text. The
# README's release steps update them together.
set -u
version=$1
source=$2
status=0
fail() {
    echo "FAIL: $1"
    status=1
}

latest=$(sed -n '1s/^zelk (\([^)]*\)) .*/\1/p' "$source/packaging/changelog")
[ "$latest" = "$version" ] \
    || fail "the changelog's latest entry is for '$latest', not $version"
if command -v dpkg-parsechangelog >/dev/null 2>&1; then
    parsed=$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Version 2>&1)
    [ "$parsed" = "$version" ] || fail "dpkg-parsechangelog reads the changelog as: $parsed"
fi

release=$(grep -o '<release version="[^"]*"' "$source/packaging/org.example.zelk.metainfo.xml" \
    | head -n 1 | sed 's/.*"\(.*\)"/\1/')
[ "$release" = "$version" ] || fail "the metainfo's latest release is '$release', not $version"

for help in "$source"/resources/helpfile*.txt; do
    first=$(head -n 1 "$help" | tr -d '\r')
    case $first in
        *" $version") ;;
        *) fail "$(basename "$help") begins '$first', not with version $version" ;;
    esac
done

[ $status -eq 0 ] && echo "changelog, metainfo and help name version $version"
exit $status
