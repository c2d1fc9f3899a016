#!/bin/sh
# Installs the build into a scratch folder, as `DESTDIR=... cmake --install
# BUILD --prefix /usr` does, and checks that a desktop finds everything there:
# the programs, the desktop entry, the icons, the MIME package, the AppStream
# metadata, the copyright file, the changelog, the manual pages and the bash
# completion, and that nothing from the tests came along.
set -eu
build=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
stage=$scratch/stage

# The generated install script also writes its list of installed files into
# the build folder; a copy that writes it into the scratch folder instead
# keeps the test from leaving anything behind.
sed "s|\"$build/\${CMAKE_INSTALL_MANIFEST}\"|\"$scratch/\${CMAKE_INSTALL_MANIFEST}\"|" \
    "$build/cmake_install.cmake" >"$scratch/cmake_install.cmake"
if cmp -s "$build/cmake_install.cmake" "$scratch/cmake_install.cmake"; then
    echo "cannot redirect the install manifest of $build/cmake_install.cmake"
    exit 1
fi
DESTDIR=$stage cmake -DCMAKE_INSTALL_PREFIX=/usr -P "$scratch/cmake_install.cmake" >"$scratch/log" 2>&1 || {
    cat "$scratch/log"
    exit 1
}

status=0
fail() {
    echo "FAIL: $1"
    status=1
}

usr=$stage/usr
for file in bin/zelk bin/zelk-tool \
    share/applications/org.example.zelk.desktop \
    share/metainfo/org.example.zelk.metainfo.xml \
    share/mime/packages/org.example.zelk.xml \
    share/icons/hicolor/scalable/apps/org.example.zelk.svg \
    share/doc/zelk/copyright share/doc/zelk/changelog.gz \
    share/man/man1/zelk.1.gz share/man/man1/zelk-tool.1.gz \
    share/bash-completion/completions/zelk-tool; do
    [ -f "$usr/$file" ] || fail "/usr/$file is not installed"
done
icons=$usr/share/icons/hicolor
for size in 16 22 24 32 48 64 128 256; do
    [ -f "$icons/${size}x$size/apps/org.example.zelk.png" ] \
        || fail "the ${size}x$size icon is not installed"
done
[ -f "$icons/scalable/apps/org.example.zelk-symbolic.svg" ] \
    || fail "the symbolic icon is not installed"
[ -x "$usr/bin/zelk" ] && [ -x "$usr/bin/zelk-tool" ] || fail "the programs are not executable"

# Everything lands under the prefix.
outside=$(find "$stage" -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "installed outside /usr: $outside"

# No test program, helper or benchmark is installed, whatever its name.
installed=$(find "$stage" -type f -printf '%f\n')
for program in $(find "$build/tests" -maxdepth 1 -type f -perm -u+x -printf '%f\n'); do
    if printf '%s\n' "$installed" | grep -qxF "$program"; then
        fail "the test program $program is installed"
    fi
done
if printf '%s\n' "$installed" | grep -E '^(tst_|faultchild|fuzz_|zelk-bench)'; then
    fail "test, fuzz or benchmark programs are installed"
fi

# The entry, the theme and the MIME package name the same things.
desktop=$usr/share/applications/org.example.zelk.desktop
if [ -f "$desktop" ]; then
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] \
        || fail "the desktop entry's icon $icon is not installed"
    grep -qx 'MimeType=application/x-zelk-cardfile;' "$desktop" \
        || fail "the desktop entry does not claim the cardfile type"
    grep -q 'type="application/x-zelk-cardfile"' "$usr/share/mime/packages/org.example.zelk.xml" \
        || fail "the MIME package does not declare the cardfile type"
    grep -qx 'StartupNotify=true' "$desktop" \
        || fail "the desktop entry does not say that the window completes the startup notification"
fi
# The cardfile's own icon, which file managers show for it, in every size
# that the application icon has.
mimeIcon=$(sed -n 's/.*<icon name="\([^"]*\)".*/\1/p' "$usr/share/mime/packages/org.example.zelk.xml")
[ "$mimeIcon" = application-x-zelk-cardfile ] \
    || fail "the MIME package names the icon '$mimeIcon', not one of the cardfile type's own"
for icon in "$icons"/*/apps/org.example.zelk.png "$icons"/scalable/apps/org.example.zelk.svg; do
    context=${icon%/apps/*}
    suffix=${icon##*.}
    [ -f "$context/mimetypes/$mimeIcon.$suffix" ] \
        || fail "the file-type icon $mimeIcon is not installed beside ${icon#"$usr"}"
done

# AppStream checks the installed metadata against the desktop entry and icons.
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate-tree --no-net --strict "$usr" || fail "appstreamcli validate-tree"
else
    echo "appstreamcli is not installed; the installed tree is not validated"
fi

[ $status -eq 0 ] && echo "install tree complete"
exit $status
