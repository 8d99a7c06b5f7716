#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tessellor need, and nothing when
# they are all present. Works as root, or as a normal user through sudo.
set -euo pipefail

packages=(
    cmake g++ make ninja-build
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    fonts-ipafont-gothic
    xvfb xdotool x11-utils imagemagick desktop-file-utils time openbox
    tiled
    valgrind dpkg-dev clang-format
    help2man pkg-config bash-completion
    lintian appstream mandoc groff-base zsh
)

missing=()
for p in "${packages[@]}"; do
    if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
else
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
