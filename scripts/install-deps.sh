#!/usr/bin/env bash
# Installs the Debian packages that building and testing Zelk need; only the
# missing ones, so a second run costs nothing.
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    qt6-base-dev qt6-5compat-dev qt6-qpa-plugins libgl-dev
    # XXH64 and CRC-32, for the fingerprints and the journal's records.
    libxxhash-dev zlib1g-dev
    # Qt's SVG icon engine, which draws the tool bar's images sharp at any
    # scale of the screen.
    libqt6svg6
    # lupdate and lrelease, their CMake functions, and Qt's own catalogues.
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
    fonts-dejavu-core
    # The validators that the desktop-file checks run.
    appstream desktop-file-utils shared-mime-info
    # pdftotext, with which the printing tests read back what they printed.
    poppler-utils
    # git, whose merges of a cardfile go through zelk-tool merge in a test.
    git
    # The manual pages: scdoc builds them, groff renders them for their check.
    scdoc groff-base
    # The bash completion's check loads it with bash-completion's helpers.
    bash-completion
    # The Debian package: cpack's dependency lookup (dpkg-shlibdeps) and
    # Debian's package checker, which the test package_lintian runs.
    dpkg-dev lintian
)
# Only the fuzz targets need clang and its libFuzzer runtime:
# scripts/install-deps.sh --fuzz (scripts/fuzz.sh asks for them).
fuzzPackages=(clang libclang-rt-14-dev)
if [ "${1:-}" = --fuzz ]; then
    packages+=("${fuzzPackages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
