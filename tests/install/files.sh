#!/usr/bin/env bash
# cmake --install into a scratch DESTDIR: every file where the desktop looks
# for it, accepted by its validators; the programs built with the
# distribution's hardening. (The Debian package: package.sh.)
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
id=org.lodestat.Lodestat
expected_files="share/applications/$id.desktop share/metainfo/$id.metainfo.xml
  share/man/man1/lodestat.1.gz share/man/man1/lodestat-ini.1.gz share/doc/lodestat/LICENSE
  share/icons/hicolor/scalable/apps/$id.svg"
for f in $expected_files; do [ -s "$root/$f" ] || fail "$f not installed"; done
[ -s "$BUILD_DIR/LODESTAT.HLP" ] && { [ -s "$root/share/lodestat/LODESTAT.HLP" ] || fail "help library not installed"; }

for size in 16 32 48 64 128; do
  icon=$root/share/icons/hicolor/${size}x$size/apps/$id.png
  [ "$(identify -format '%w %h' "$icon")" = "$size $size" ] || fail "icon $size is not ${size}x$size"
  # Legible: the graph (blue), the divider and bars are there, not a blur of gray.
  colours=$(convert "$icon" -alpha off -unique-colors txt:- | tail -n +2 | wc -l)
  [ "$colours" -ge 6 ] || fail "icon $size has only $colours colours"
done

# The scalable icon is the same picture: drawn at 64 pels, its case, screen,
# graph, divider and bars show the colours of the 64-pel icon.
svg=$root/share/icons/hicolor/scalable/apps/$id.svg
if command -v rsvg-convert >/dev/null; then
  rsvg-convert -w 64 -h 64 "$svg" -o "$work/svg64.png" || fail "the scalable icon does not render"
  png64=$root/share/icons/hicolor/64x64/apps/$id.png
  for point in 2,30 4,20 30,8 20,28 30,33 20,40 40,40 20,47 20,54 4,54; do
    drawn=$(convert "$png64" -alpha off -format "%[pixel:p{$point}]" info:)
    scaled=$(convert "$work/svg64.png" -alpha off -format "%[pixel:p{$point}]" info:)
    [ "$drawn" = "$scaled" ] || fail "the scalable icon shows $scaled at $point, the 64-pel one $drawn"
  done
else
  echo "the scalable icon's picture not compared: no rsvg-convert (scripts/deps.sh --test installs it)"
fi

entry=$root/share/applications/$id.desktop
desktop-file-validate "$entry" || fail "desktop entry"
grep -qx 'Categories=System;Monitor;' "$entry" || fail "categories"
grep -qx "Icon=$id" "$entry" || fail "the entry's icon is not $id"
# Every installed entry, whatever it is called, names an icon the icon theme
# finds among the installed files, or the menu shows it without one.
for installed in "$root"/share/applications/*.desktop; do
  icon_name=$(sed -n 's/^Icon=//p' "$installed" | head -n 1)
  [ -n "$icon_name" ] || fail "$(basename "$installed") names no icon"
  found=$(find "$root/share/icons" "$root/share/pixmaps" \( -name "$icon_name.png" -o -name "$icon_name.svg" \) 2>/dev/null || true)
  [ -n "$found" ] || fail "$(basename "$installed") names the icon $icon_name, and none of that name is installed"
done
grep -qx "Exec=/usr/local/libexec/lodestat/lodestat-launch" "$entry" ||
  fail "the entry does not start the installed launcher"
grep -q 'exec "/usr/local/bin/lodestat"' "$root/libexec/lodestat/lodestat-launch" || fail "the launcher does not start the installed program"
# ./run starts the build's program through the same launcher.
grep -q "exec \"$BUILD_DIR/lodestat\"" "$BUILD_DIR/lodestat-launch" || fail "the build's launcher does not start the build's program"
metainfo=$root/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/as.log" ||
  fail "metainfo: $(cat "$work/as.log")"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo names another desktop entry"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$newest" = "${VERSION:?the version}" ] || fail "the newest release in the metainfo is $newest, not $VERSION"

# The distribution's hardening: read-only relocations bound at start-up,
# position-independent, the stack protector and fortified calls.
for f in bin/lodestat bin/lodestat-ini libexec/lodestat/lodestat-fsprobe; do
  headers=$(readelf -hldW "$root/$f")
  grep -q GNU_RELRO <<<"$headers" || fail "$f: no RELRO"
  grep -q 'BIND_NOW\|FLAGS_1.*NOW' <<<"$headers" || fail "$f: relocations not bound at start-up"
  grep -q 'Type:.*DYN' <<<"$headers" || fail "$f: not position-independent"
done
readelf -sW "$root/bin/lodestat" >"$work/symbols"
grep -q '__stack_chk_fail' "$work/symbols" || fail "lodestat: no stack protector"
grep -q '__[a-z]*_chk@' "$work/symbols" || fail "lodestat: no fortified calls"
for page in lodestat lodestat-ini; do
  out=$(zcat "$root/share/man/man1/$page.1.gz" | mandoc -Tlint -W warning 2>&1) || fail "$page(1): $out"
  [ -z "$out" ] || fail "$page(1): $out"
  out=$(man --warnings -l "$root/share/man/man1/$page.1.gz" 2>&1 >/dev/null) || true
  [ -z "$out" ] || fail "$page(1) under man: $out"
  text=$(zcat "$root/share/man/man1/$page.1.gz" | mandoc -Tascii | sed "s/.\x08//g")
  for option in --help --version; do
    grep -q -- "$page $option" <<<"$text" || fail "$page(1) does not list $option"
  done
done
grep -q '/usr/local/share/lodestat' <(zcat "$root/share/man/man1/lodestat.1.gz") || fail "lodestat(1) names the wrong data directory"

echo "install files: ok"
