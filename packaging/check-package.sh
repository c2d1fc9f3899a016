#!/bin/sh
# Builds the Debian package of BUILD with cpack in a scratch folder and runs
# lintian, Debian's package checker, on it: any error or warning fails, and
# so does a binary without one of Debian's hardening features. Also
# checks that the package carries the manual pages, the copyright file, the
# changelog and the bash completion. Exit status 77: skipped, because lintian
# or dpkg-dev (dpkg-shlibdeps) is not installed.
set -u
build=$1
for program in lintian dpkg-shlibdeps dpkg-deb; do
    if ! command -v "$program" >/dev/null 2>&1; then
        echo "$program is not installed (Debian packages lintian and dpkg-dev); skipped"
        exit 77
    fi
done

scratch=$(mktemp -d)

# cpack builds what is out of date, then installs the build as
# cmake_install.cmake describes, which also writes the build folder's
# install_manifest.txt: the list of what `cmake --install` installed, kept
# here as it was.
manifest=$build/install_manifest.txt
keep() {
    if [ -f "$scratch/manifest" ]; then
        mv -f "$scratch/manifest" "$manifest"
    else
        rm -f "$manifest"
    fi
    rm -rf "$scratch"
}
[ -f "$manifest" ] && cp -p "$manifest" "$scratch/manifest"
trap keep EXIT
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out") \
    >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log"
    exit 1
}
package=$(find "$scratch/out" -maxdepth 1 -name '*.deb')
if [ ! -f "$package" ]; then
    cat "$scratch/cpack.log"
    echo "cpack made no package"
    exit 1
fi
echo "package: $(basename "$package")"

status=0
contents=$(dpkg-deb --contents "$package")
for file in ./usr/share/man/man1/zelk.1.gz ./usr/share/man/man1/zelk-tool.1.gz \
    ./usr/share/doc/zelk/copyright ./usr/share/doc/zelk/changelog.gz \
    ./usr/share/bash-completion/completions/zelk-tool; do
    printf '%s\n' "$contents" | grep -q " $file\$" || {
        echo "FAIL: the package lacks $file"
        status=1
    }
done

# lintian prints one line per finding, E: for an error and W: for a warning.
# As root it warns about itself on standard error; that line is not about
# the package.
# lintian leaves files of its own in the temporary folder: they go with the
# scratch folder.
# With -I and --pedantic it also shows its informational tags, among them
# those of a binary built without a hardening feature of Debian's
# (hardening-no-bindnow, hardening-no-fortify-functions, ...): each of
# those fails too.
TMPDIR=$scratch lintian -I --pedantic --fail-on error,warning "$package" \
    >"$scratch/lintian.out" 2>"$scratch/lintian.err" || status=1
grep -v 'running with root privileges is not recommended' "$scratch/lintian.err"
cat "$scratch/lintian.out"
if grep -q '^[EW]: ' "$scratch/lintian.out"; then
    status=1
fi
if grep -q '^[IP]: [^ ]* hardening-' "$scratch/lintian.out"; then
    echo "FAIL: a binary lacks a hardening feature"
    status=1
fi
[ $status -eq 0 ] && echo "lintian finds no error, no warning and no missing hardening in the package"
exit $status
