#!/bin/sh
# Every place that names the release names the version being built: the
# changelog's latest entry (the package's changelog.gz), the AppStream
# metadata's latest release (METAINFO, which the build writes from the
# changelog, with each entry's notes) and the first line of each help text.
# The README's release steps update them together.
#
#   check-release.sh VERSION SOURCE METAINFO
set -u
version=$1
source=$2
metainfo=$3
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

release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | sed 's/.*"\(.*\)"/\1/')
[ "$release" = "$version" ] || fail "the metainfo's latest release is '$release', not $version"
# Each entry of the changelog is a release with as many notes as it has items.
entries=$(grep -c '^[a-z]' "$source/packaging/changelog")
releases=$(grep -c '<release version=' "$metainfo")
[ "$entries" = "$releases" ] \
    || fail "the changelog has $entries entries, the metainfo $releases releases"
items=$(grep -c '^  \* ' "$source/packaging/changelog")
notes=$(grep -c '<li>' "$metainfo")
# The description of the program lists some points of its own.
described=$(sed -n '/<releases>/q;p' "$metainfo" | grep -c '<li>')
[ $((notes - described)) -eq "$items" ] \
    || fail "the changelog has $items items, the metainfo's releases $((notes - described)) notes"

for help in "$source"/resources/helpfile*.txt; do
    first=$(head -n 1 "$help" | tr -d '\r')
    case $first in
        *" $version") ;;
        *) fail "$(basename "$help") begins '$first', not with version $version" ;;
    esac
done

[ $status -eq 0 ] && echo "changelog, metainfo and help name version $version"
exit $status
