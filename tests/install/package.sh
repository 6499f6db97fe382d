#!/usr/bin/env bash
# The Debian package, built as a packager builds it: `dpkg-buildpackage -us
# -uc -b` in a clean copy of the tree gives the package and its debug
# symbols, holding the program's files under the AppStream id's names, and
# `lintian -I --pedantic` says nothing that is not overridden, each override
# with its reason. Skipped, saying so, where the tools are missing.
set -euo pipefail
SOURCE_DIR=${SOURCE_DIR:?the source tree}
VERSION=${VERSION:?the version}
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-buildpackage dh fakeroot lintian; do
  command -v "$tool" >/dev/null || skip "no $tool here (scripts/deps.sh --test installs it)"
done
(cd "$SOURCE_DIR" && dpkg-checkbuilddeps >/dev/null 2>&1) || skip "build dependencies missing: $(cd "$SOURCE_DIR" && dpkg-checkbuilddeps 2>&1)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A clean checkout: the files git knows or would add, none of its ignored
# build trees.
mkdir "$work/lodestat"
if git -C "$SOURCE_DIR" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$SOURCE_DIR" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -xf - -C "$work/lodestat"
else
  (cd "$SOURCE_DIR" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$work/lodestat"
fi

jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
(cd "$work/lodestat" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 ||
  fail "dpkg-buildpackage: $(tail -n 30 "$work/build.log")"
arch=$(dpkg --print-architecture)
deb=$work/lodestat_${VERSION}-1_$arch.deb
dbgsym=$work/lodestat-dbgsym_${VERSION}-1_$arch.deb
changes=$work/lodestat_${VERSION}-1_$arch.changes
for f in "$deb" "$dbgsym" "$changes"; do [ -s "$f" ] || fail "no $(basename "$f"): $(ls "$work")"; done

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for f in ./usr/bin/lodestat ./usr/bin/lodestat-ini ./usr/libexec/lodestat/lodestat-fsprobe \
  ./usr/libexec/lodestat/lodestat-launch ./usr/share/lodestat/LODESTAT.HLP \
  ./usr/share/applications/org.lodestat.Lodestat.desktop ./usr/share/metainfo/org.lodestat.Lodestat.metainfo.xml \
  ./usr/share/icons/hicolor/128x128/apps/org.lodestat.Lodestat.png \
  ./usr/share/icons/hicolor/scalable/apps/org.lodestat.Lodestat.svg \
  ./usr/share/man/man1/lodestat.1.gz ./usr/share/doc/lodestat/copyright; do
  grep -qx -- "$f" "$work/contents" || fail "the package holds no $f"
done
dpkg-deb -c "$dbgsym" >"$work/dbgsym-contents"
grep -q '/usr/lib/debug/.build-id/.*\.debug$' "$work/dbgsym-contents" || fail "the debug package holds no symbols"
depends=$(dpkg-deb -f "$deb" Depends)
for p in libx11-6 libblkid1 fonts-dejavu-core; do
  grep -q "$p" <<<"$depends" || fail "$p not among the dependencies: $depends"
done

# Every override says why, on the comment lines above it.
overrides=$SOURCE_DIR/debian/lodestat.lintian-overrides
if [ -f "$overrides" ]; then
  awk '/^#/ {said = 1; next} /^[[:space:]]*$/ {said = 0; next} !said {print; bad = 1} END {exit bad}' "$overrides" ||
    fail "an override without a comment giving its reason"
fi
# -I shows the informational tags too, unused overrides among them.
lintian -I --pedantic --allow-root "$changes" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
[ ! -s "$work/lintian.log" ] || fail "lintian: $(cat "$work/lintian.log")"
echo "package: ok"
