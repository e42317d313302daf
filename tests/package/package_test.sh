#!/usr/bin/env bash
# cmake --install into a temporary prefix, then cpack -G DEB, the package
# unpacked with dpkg-deb -x and the binary in it run. Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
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
[ -f "$work/prefix/share/man/man1/torvik.1" ] || fail "cmake --install put no share/man/man1/torvik.1"

# The package's own staging folder goes to the temporary folder too, so the
# build folder keeps nothing of this test.
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$work"/deb/torvik_*.deb)
[ -f "${debs[0]}" ] || fail "no torvik_*.deb in $(ls "$work/deb")"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libncursesw6; do
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qxF "$library" ||
    fail "Depends lacks $library: $depends"
done
if grep -q qemu <<<"$depends"; then fail "QEMU must be a suggestion, not a dependency: $depends"; fi
if grep -q libnbd <<<"$depends"; then fail "libnbd is loaded when needed, not a dependency: $depends"; fi
[ "$(dpkg-deb -f "$deb" Suggests)" = "qemu-system-x86, qemu-utils, libnbd0" ] || fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"
[ "$(dpkg-deb -f "$deb" Package)" = torvik ] || fail "Package: $(dpkg-deb -f "$deb" Package)"

dpkg-deb -x "$deb" "$work/root"
[ -f "$work/root/usr/share/man/man1/torvik.1" ] || fail "the package holds no usr/share/man/man1/torvik.1"
version=$("$work/root/usr/bin/torvik" --version)
[ "$version" = "torvik $(dpkg-deb -f "$deb" Version)" ] || fail "--version says '$version'"
"$work/root/usr/bin/torvik" --help | grep -q -- --preview || fail "--help does not list --preview"
echo "package ok: $(basename "$deb"), Depends: $depends"
