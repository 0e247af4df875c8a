#!/usr/bin/env bash
# Installs, with apt-get, every Debian package that building, running, testing
# and benchmarking the project needs and that the machine does not have yet.
set -euo pipefail

packages=(
  # building (libacl1-dev: the core keeps a file's ACL)
  build-essential cmake pkg-config libacl1-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  libjpeg62-turbo-dev libgif-dev
  # pair files: the CSV parser
  libcsv-dev
  # Qt's missing Swedish texts: lrelease (qt6-l10n-tools) and its CMake
  # functions (qt6-tools-dev)
  qt6-tools-dev qt6-l10n-tools
  # running: the box font, Qt's own texts in Swedish
  fonts-liberation qt6-translations-l10n
  # tests: GoogleTest; X server, window manager, pointer and keys (xprop in
  # x11-utils, xmodmap in x11-xserver-utils); validators and the package check
  libgtest-dev
  xvfb xdotool openbox x11-utils x11-xserver-utils
  desktop-file-utils appstream lintian
  # the shell's diff, applied as users would apply it
  patch git
  # the package: dpkg-shlibdeps (dpkg-dev) and file, which CPack uses
  dpkg-dev file
  # the benchmark: its chart's face and the peers it is timed against
  fonts-dejavu-core perl sed sd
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
