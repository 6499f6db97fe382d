#!/usr/bin/env bash
# cmake --install into a scratch DESTDIR: every file where the desktop looks
# for it, accepted by its validator; then the Debian package, accepted by
# lintian.
set -euo pipefail
BUILD_DIR=${BUILD_DIR:?the build directory}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$work/root cmake --install "$BUILD_DIR" --prefix /usr/local >"$work/install.log" || fail "install: $(cat "$work/install.log")"
root=$work/root/usr/local
for f in bin/lodestat bin/lodestat-ini libexec/lodestat/lodestat-launch libexec/lodestat/lodestat-fsprobe; do
  [ -x "$root/$f" ] || fail "$f not installed as a program"
done
expected_files="share/applications/lodestat.desktop share/metainfo/org.lodestat.Lodestat.metainfo.xml
  share/man/man1/lodestat.1.gz share/man/man1/lodestat-ini.1.gz share/doc/lodestat/copyright"
for f in $expected_files; do [ -s "$root/$f" ] || fail "$f not installed"; done
[ -s "$BUILD_DIR/LODESTAT.HLP" ] && { [ -s "$root/share/lodestat/LODESTAT.HLP" ] || fail "help library not installed"; }

for size in 16 32 48 64; do
  icon=$root/share/icons/hicolor/${size}x$size/apps/lodestat.png
  [ "$(identify -format '%w %h' "$icon")" = "$size $size" ] || fail "icon $size is not ${size}x$size"
  # Legible: the graph (blue), the divider and bars are there, not a blur of gray.
  colours=$(convert "$icon" -alpha off -unique-colors txt:- | tail -n +2 | wc -l)
  [ "$colours" -ge 6 ] || fail "icon $size has only $colours colours"
done

desktop-file-validate "$root/share/applications/lodestat.desktop" || fail "desktop entry"
grep -qx 'Categories=System;Monitor;' "$root/share/applications/lodestat.desktop" || fail "categories"
grep -qx "Exec=/usr/local/libexec/lodestat/lodestat-launch" "$root/share/applications/lodestat.desktop" ||
  fail "the entry does not start the installed launcher"
grep -q 'exec "/usr/local/bin/lodestat"' "$root/libexec/lodestat/lodestat-launch" || fail "the launcher does not start the installed program"
appstreamcli validate --no-net "$root/share/metainfo/org.lodestat.Lodestat.metainfo.xml" >"$work/as.log" ||
  fail "metainfo: $(cat "$work/as.log")"
for page in lodestat lodestat-ini; do
  out=$(zcat "$root/share/man/man1/$page.1.gz" | mandoc -Tlint -W warning 2>&1) || fail "$page(1): $out"
  [ -z "$out" ] || fail "$page(1): $out"
  out=$(man --warnings -l "$root/share/man/man1/$page.1.gz" 2>&1 >/dev/null) || true
  [ -z "$out" ] || fail "$page(1) under man: $out"
done
zcat "$root/share/man/man1/lodestat.1.gz" | grep -q '/usr/local/share/lodestat' || fail "lodestat(1) names the wrong data directory"

cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/package/lodestat_*.deb)
dpkg-deb -c "$deb" >"$work/contents"
grep -q ' ./usr/bin/lodestat$' "$work/contents" || fail "the package holds no /usr/bin/lodestat"
grep -q ' ./usr/libexec/lodestat/lodestat-fsprobe$' "$work/contents" || fail "the package holds no drive helper"
dpkg-deb -f "$deb" Depends | grep -q 'libx11-6' || fail "dependencies not computed: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q "libblkid1" || fail "libblkid1, which the drive helper opens, not among the dependencies"
if command -v lintian >/dev/null; then
  lintian --allow-root --fail-on error,warning "$deb" || fail "lintian"
fi
echo "install files: ok"
