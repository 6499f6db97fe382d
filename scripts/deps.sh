#!/usr/bin/env bash
# Installs the Debian packages the build and the monitor need, when any is
# missing; with --test also those of the tests, with --bench those of the
# benchmarks. Uses sudo when not root.
set -euo pipefail
packages=(build-essential cmake lld pkg-config libx11-dev libxext-dev libxfixes-dev libxrender-dev libfreetype-dev libfontconfig1-dev
  libblkid-dev zlib1g-dev fonts-dejavu-core)
if [ "${1:-}" = "--test" ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick x11-utils openbox clang libclang-rt-14-dev
    desktop-file-utils appstream librsvg2-bin mandoc man-db lintian dpkg-dev debhelper fakeroot file
    fuse3 libfuse3-dev e2fsprogs mount x11-xkb-utils xkb-data x11-xserver-utils)
fi
if [ "${1:-}" = "--bench" ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils xosview xfonts-base xrestop clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
