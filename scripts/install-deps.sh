#!/usr/bin/env bash
# Installs the Debian packages that building and testing Zelk need; only the
# missing ones, so a second run costs nothing.
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    qt6-base-dev qt6-5compat-dev qt6-qpa-plugins libgl-dev
    fonts-dejavu-core
)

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
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
