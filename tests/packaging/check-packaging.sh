#!/usr/bin/env bash
# check-packaging.sh BUILD SOURCE: validates the desktop file and the AppStream
# data, installs with `cmake --install` into a temporary prefix and makes the
# Debian package with CPack, and starts the program from both.
set -euo pipefail
build=$1
src=$2
id=org.orlanta.Orlanta
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$src/packaging/$id.desktop" || fail "desktop file"
appstreamcli validate --no-net --pedantic "$src/packaging/$id.metainfo.xml" || fail "metainfo"

# ---- cmake --install
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/orlanta share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/256x256/apps/$id.png \
         share/orlanta/samples/index.htm; do
  [ -e "$prefix/$f" ] || fail "cmake --install did not install $f"
done
file "$prefix/share/icons/hicolor/256x256/apps/$id.png" | grep -q "256 x 256" || fail "the PNG icon is not 256 x 256"
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "installed desktop file"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/orlanta" --version 2>/dev/null)
[ "$version" = "orlanta 6.12" ] || fail "installed orlanta --version printed '$version'"

# ---- the Debian package
(cd "$build" && cpack -G DEB -B "$tmp/cpack" >/dev/null) || fail "cpack"
deb=$(ls "$tmp"/cpack/*.deb | head -n 1)
[ -f "$deb" ] || fail "no .deb made"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Every library the program links comes from a package the .deb depends on.
needed=$(readelf -d "$build/src/demo/orlanta" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for name in $needed; do
  lib=$(ldd "$build/src/demo/orlanta" | awk -v n="$name" '$1 == n {print $3}')
  case "$name" in ld-linux*) continue ;; esac
  [ -n "$lib" ] || fail "$name is not found"
  owner=$(dpkg -S "$(readlink -f "$lib")" 2>/dev/null | head -n 1 | cut -d: -f1) || true
  [ -z "$owner" ] && owner=$(dpkg -S "$lib" 2>/dev/null | head -n 1 | cut -d: -f1) || true
  case "$name" in libc.so*|libm.so*|libstdc++.so*|libgcc_s.so*) continue ;; esac
  [ -n "$owner" ] || fail "no package owns $lib"
  echo "$depends" | grep -Eq "(^|, )$owner( |,|$)" || fail "$lib comes from $owner, which the package does not depend on"
done
for pkg in qt6-qpa-plugins gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-liberation libqt6widgets6 libqt6multimedia6; do
  echo "$depends" | grep -Eq "(^|, )$pkg( |,|$)" || fail "the package does not depend on $pkg"
done
# Every dependency is a package this machine has, so the package installs here.
IFS=',' read -ra deps <<<"$depends"
for d in "${deps[@]}"; do
  name=$(echo "$d" | sed -E 's/^ *//; s/ *\|.*//; s/ *\(.*//')
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" || fail "dependency $name is not installable here"
done
root=$tmp/root
dpkg-deb -x "$deb" "$root"
[ -x "$root/usr/bin/orlanta" ] || fail "the package has no /usr/bin/orlanta"
[ -e "$root/usr/share/applications/$id.desktop" ] || fail "the package has no desktop file"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/orlanta" --version 2>/dev/null)
[ "$version" = "orlanta 6.12" ] || fail "packaged orlanta --version printed '$version'"
echo "packaging: all checks passed"
