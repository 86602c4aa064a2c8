#!/usr/bin/env bash
# Builds the Debian package, checks its control fields and lintian's verdict, then unpacks it
# and runs the game from there without --assets.
#   PackageTest.sh BUILD_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/checks.sh"
build=$1 version=$2
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do need_tool "$tool"; done

start_temp "$build"
(cd "$build" && cpack -G DEB -B "$tmp/package" >"$tmp/cpack.log" 2>&1) ||
  fail "cpack: $(tail -n 20 "$tmp/cpack.log")"
deb=$tmp/package/vandrelle_${version}_$(dpkg --print-architecture).deb
[[ -f "$deb" ]] || fail "no package $deb"

field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == vandrelle ]] || fail "package name $(field Package)"
[[ "$(field Version)" == "$version" ]] || fail "package version $(field Version)"
[[ "$(field Section)" == games ]] || fail "package section $(field Section)"
for dependency in libsdl2-2.0-0 librsvg2-2 fonts-comic-neue fonts-dejavu-core; do
  grep -qF "$dependency" <<<"$(field Depends)" || fail "the package does not depend on $dependency"
done
[[ $(field Description | wc -l) -gt 1 ]] || fail "the package has no long description"

# lintian may warn (the warnings are printed), but reports no error.
lintian "$deb" >"$tmp/lintian.log" 2>&1 || true
grep -E '^[EW]:' "$tmp/lintian.log" || true
! grep -qE '^E:' "$tmp/lintian.log" || fail "lintian reports errors"

dpkg-deb -x "$deb" "$tmp/unpacked"
mkdir -p "$tmp/elsewhere"
run_splash "$tmp/unpacked/usr/games/vandrelle" "$tmp/elsewhere" "$tmp/splash.png"
[[ "$(png_size "$tmp/splash.png")" == "640 480" ]] || fail "the unpacked game drew no 640 x 480 splash"
echo "package $(basename "$deb") checked"
