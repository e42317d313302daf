#!/usr/bin/env bash
# cmake --install into a temporary prefix, then cpack -G DEB, the package
# unpacked with dpkg-deb -x and the binary in it run; the package of the
# release build (LEAN=ON: hardened, the C++ runtime linked in) passes
# lintian without an error or a warning.
# Usage: package_test.sh BUILD_DIR LEAN
set -euo pipefail
build=$1
lean=$2
work=$(mktemp -d /tmp/torvik-package-XXXXXX)
# cmake --install always writes install_manifest.txt into the build folder;
# one that was there before the test stays as it was.
manifest="$build/install_manifest.txt"
[ -e "$manifest" ] && cp -p "$manifest" "$work/manifest.before"
cleanup() {
  if [ -e "$work/manifest.before" ]; then cp -p "$work/manifest.before" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
[ -x "$work/prefix/bin/torvik" ] || fail "cmake --install put no bin/torvik"
[ -f "$work/prefix/share/man/man1/torvik.1.gz" ] || fail "cmake --install put no share/man/man1/torvik.1.gz"
gzip -t "$work/prefix/share/man/man1/torvik.1.gz" || fail "torvik.1.gz is not gzip"

# The package's own staging folder goes to the temporary folder too, so the
# build folder keeps nothing of this test.
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$work"/deb/torvik_*.deb)
[ -f "${debs[0]}" ] || fail "no torvik_*.deb in $(ls "$work/deb")"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
depends_on() { tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qxF "$1"; }
for library in libc6 libncursesw6 libblkid1; do
  depends_on "$library" || fail "Depends lacks $library: $depends"
done
if [ "$lean" = ON ]; then
  if depends_on libstdc++6; then fail "the C++ runtime is linked in, yet Depends has libstdc++6: $depends"; fi
  # Errors and warnings fail; the notes of lower levels are shown only.
  lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian found errors or warnings"; }
fi
if grep -q qemu <<<"$depends"; then fail "QEMU must be a suggestion, not a dependency: $depends"; fi
if grep -q libnbd <<<"$depends"; then fail "libnbd is loaded when needed, not a dependency: $depends"; fi
[ "$(dpkg-deb -f "$deb" Suggests)" = "qemu-system-x86, qemu-utils, libnbd0" ] || fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"
[ "$(dpkg-deb -f "$deb" Package)" = torvik ] || fail "Package: $(dpkg-deb -f "$deb" Package)"

dpkg-deb -x "$deb" "$work/root"
for file in usr/share/man/man1/torvik.1.gz usr/share/doc/torvik/changelog.gz usr/share/doc/torvik/copyright; do
  [ -f "$work/root/$file" ] || fail "the package holds no $file"
done
zcat "$work/root/usr/share/doc/torvik/changelog.gz" | head -n 1 | grep -qF "torvik ($(dpkg-deb -f "$deb" Version))" ||
  fail "the changelog's first entry is not for version $(dpkg-deb -f "$deb" Version)"
version=$("$work/root/usr/bin/torvik" --version)
[ "$version" = "torvik $(dpkg-deb -f "$deb" Version)" ] || fail "--version says '$version'"
"$work/root/usr/bin/torvik" --help | grep -q -- --preview || fail "--help does not list --preview"
echo "package ok: $(basename "$deb"), Depends: $depends"
