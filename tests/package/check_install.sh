#!/usr/bin/env bash
# The program as a user installs it: `cmake --install` lays out the program,
# its data files, its desktop entry, icons and AppStream metadata, all valid;
# the Debian package names its dependencies and, installed, starts its main
# window from any folder. As root on a CI machine the package is installed
# for real with apt and removed again; elsewhere it is unpacked into a
# temporary folder.
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -n "${DISPLAY:-}" ] || skip "no X server (make test runs the tests under xvfb-run)"

work=$(mktemp -d)
started=""
cleanup() {
  [ -n "$started" ] && kill "$started" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# 1. The install rules.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/nexpo share/nexpo/splash.jpg share/nexpo/help.rtf share/nexpo/demo/demo.mur \
  share/applications/nexpo.desktop share/metainfo/org.nexpo.nexpo.metainfo.xml \
  share/icons/hicolor/48x48/apps/nexpo.png share/icons/hicolor/256x256/apps/nexpo.png \
  share/icons/hicolor/scalable/apps/nexpo.svg; do
  [ -f "$prefix/$file" ] || fail "cmake --install did not install $file"
done
desktop=$prefix/share/applications/nexpo.desktop
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx "Path=$prefix/share/nexpo" "$desktop" || fail "the desktop entry does not start in $prefix/share/nexpo"
appstreamcli validate --no-net "$prefix/share/metainfo/org.nexpo.nexpo.metainfo.xml" >/dev/null \
  || fail "the AppStream metadata is not valid"

# 2. The package and what it depends on.
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >/dev/null
package=$(ls "$work"/package/nexpo_*.deb)
depends=$(dpkg-deb -f "$package" Depends)
for needed in libqt6widgets6 libjpeg62-turbo liblcms2-2 qt6-qpa-plugins qt6-translations-l10n fonts-liberation2; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "the package does not depend on $needed: $depends"
done
grep -qx "Path=/usr/share/nexpo" <(dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/applications/nexpo.desktop) \
  || fail "the packaged desktop entry does not start in /usr/share/nexpo"

# 3. Installed, it starts from any folder: its main window, the big one, shows
# (a missing help file would show a small error box instead).
if [ "$(id -u)" = 0 ] && [ -n "${CI:-}" ]; then
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "$package" >/dev/null
  program=/usr/bin/nexpo
  trap 'cleanup; DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 remove -y nexpo >/dev/null' EXIT
else
  dpkg-deb -x "$package" "$work/root"
  program=$work/root/usr/bin/nexpo
fi
mkdir -p "$work/home"
(cd / && HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache QT_QPA_PLATFORM=xcb exec "$program") &
started=$!
for _ in $(seq 1 100); do
  kill -0 "$started" 2>/dev/null || fail "the installed program ended at start"
  for window in $(xdotool search --onlyvisible --pid "$started" 2>/dev/null); do
    # The splash screen closes on its own: a window found a moment ago may be gone.
    width=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | sed -n 's/^WIDTH=//p') || continue
    name=$(xdotool getwindowname "$window" 2>/dev/null) || continue
    if [ "$name" = nexpo ] && [ "${width:-0}" -gt 600 ]; then
      echo "the installed nexpo shows its main window (${width} pixels wide)"
      exit 0
    fi
  done
  sleep 0.2
done
fail "the installed program showed no main window within 20 seconds"
