#!/usr/bin/env bash
# Installs the .deb into a clean Debian system (a minimal chroot made with
# `debootstrap --variant=minbase bookworm DIR`) and checks that the program
# works there: its libraries resolve, it starts in Xvfb and shows the main
# window with its background picture pixel for pixel, "Avsluta" ends it with
# status 0, and the desktop entry, the metainfo and the icons are in place and
# valid. Needs root and the network (deb.debian.org). Not part of `make test`.
#
# usage: sudo packaging/check-clean-install.sh CHROOT DEB BUILD_DIR [SHOT.png]
#   CHROOT     the clean system (it keeps what is installed into it)
#   DEB        the package, e.g. build/brisano_1.0_amd64.deb
#   BUILD_DIR  the build tree, for the screen probes bin/e2e_probe and bin/skin_grab
#   SHOT.png   where to keep a screenshot of the started program
set -euo pipefail

root=$(realpath "$1")
deb=$(realpath "$2")
build=$(realpath "$3")
shot=${4:-}
src=$(cd "$(dirname "$0")/.." && pwd)

[ "$(id -u)" -eq 0 ] || { echo "check-clean-install: needs root" >&2; exit 2; }
[ -x "$root/usr/bin/apt-get" ] || { echo "check-clean-install: $root holds no Debian system" >&2; exit 2; }

work=/tmp/brisano-check
mounted=()
cleanup() {
    local m
    for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done
}
trap cleanup EXIT
for fs in proc dev dev/pts; do
    if ! mountpoint -q "$root/$fs"; then
        case $fs in
            proc) mount -t proc proc "$root/proc" ;;
            *) mount --bind "/$fs" "$root/$fs" ;;
        esac
        mounted=("$root/$fs" "${mounted[@]}")
    fi
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
rm -rf "${root:?}$work"
mkdir -p "$root$work"
cp "$deb" "$build/bin/e2e_probe" "$build/bin/skin_grab" "$src/art/form1.jpg" "$root$work/"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"; }

echo "== install $(basename "$deb") (without recommended packages)"
in_root apt-get update -qq
# A package of the same version from an earlier check would not be replaced.
in_root dpkg-query -W brisano >/dev/null 2>&1 && in_root apt-get purge -y -qq brisano >/dev/null
in_root apt-get install -y -qq --no-install-recommends "$work/$(basename "$deb")"
in_root dpkg-query -W -f='${Package} ${Version} ${Status}\n' brisano

echo "== every library of the program and of Qt's X11 plugin resolves"
for f in /usr/bin/brisano /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so \
         /usr/lib/x86_64-linux-gnu/qt6/plugins/imageformats/libqjpeg.so \
         /usr/lib/x86_64-linux-gnu/qt6/plugins/imageformats/libqgif.so; do
    [ -e "$root$f" ] || { echo "FAIL: $f missing" >&2; exit 1; }
    if in_root ldd "$f" | grep -q 'not found'; then
        in_root ldd "$f" | grep 'not found' >&2
        echo "FAIL: $f has unresolved libraries" >&2
        exit 1
    fi
done
in_root fc-match "Liberation Sans" | grep -q Liberation || { echo "FAIL: no Liberation Sans" >&2; exit 1; }

echo "== desktop entry, metainfo and icons"
for f in /usr/share/applications/se.brisano.Brisano.desktop \
         /usr/share/metainfo/se.brisano.Brisano.metainfo.xml \
         /usr/share/icons/hicolor/32x32/apps/se.brisano.Brisano.png \
         /usr/share/icons/hicolor/256x256/apps/se.brisano.Brisano.png; do
    [ -s "$root$f" ] || { echo "FAIL: $f missing" >&2; exit 1; }
    echo "present: $f"
done

echo "== tools for the check: X server, xdotool, validators"
in_root apt-get install -y -qq --no-install-recommends xvfb xauth xdotool desktop-file-utils appstream >/dev/null
in_root desktop-file-validate /usr/share/applications/se.brisano.Brisano.desktop
in_root appstreamcli validate --no-net /usr/share/metainfo/se.brisano.Brisano.metainfo.xml
grep -qx 'Icon=se.brisano.Brisano' "$root/usr/share/applications/se.brisano.Brisano.desktop" ||
    { echo "FAIL: the desktop entry names another icon" >&2; exit 1; }

echo "== start the installed program in Xvfb"
cat >"$root$work/start.sh" <<'EOF'
#!/bin/sh
# Runs inside xvfb-run: the installed program, found by its window name.
set -eu
cd /tmp/brisano-check
brisano 2>brisano.err &
pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Brisano 1.0$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "main window $win at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$X,$Y,$WIDTH,$HEIGHT" = "212,184,600,400" ] || { echo "FAIL: not centred at 600 x 400" >&2; exit 1; }
# The background below the boxes, pixel for pixel (polled: the first paint may lag).
ok=0
for i in $(seq 1 100); do
    if QT_QPA_PLATFORM=xcb ./skin_grab "$X" $((Y + 352)) form1.jpg 0 352 600 48; then ok=1; break; fi
    sleep 0.1
done
[ "$ok" = 1 ] || { echo "FAIL: the background is not drawn pixel for pixel" >&2; exit 1; }
QT_QPA_PLATFORM=xcb ./e2e_probe shot shot.png
# "Avsluta" ends the program with status 0.
xdotool mousemove $((X + 372)) $((Y + 377)) && sleep 0.1 && xdotool click 1
for i in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid"
echo "program ended with status $?"
EOF
chmod +x "$root$work/start.sh"
in_root xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$work/start.sh"
[ -n "$shot" ] && cp "$root$work/shot.png" "$shot" && echo "screenshot: $shot"
echo "ok: clean install works"
