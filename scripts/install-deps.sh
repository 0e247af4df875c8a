#!/usr/bin/env bash
# Installs, with apt-get, every Debian package that building, running, testing
# and benchmarking the project needs and that the machine does not have yet.
set -euo pipefail

packages=(
  build-essential cmake pkg-config libacl1-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  libgtest-dev libgmock-dev googletest
  libjpeg62-turbo-dev libturbojpeg0-dev libgif-dev
  fonts-dejavu-core fonts-liberation
  xvfb xauth xdotool openbox x11-apps x11-utils x11-xserver-utils
  desktop-file-utils appstream dpkg-dev file
  perl sed sd
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
