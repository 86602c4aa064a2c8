#!/usr/bin/env bash
# Installs the build into a temporary prefix (DESTDIR) and checks the installed game as a
# player's desktop and a packager would see it.
#   InstallTest.sh BUILD_DIR DESKTOP_ID VERSION
set -euo pipefail
. "$(dirname "$0")/checks.sh"
build=$1 id=$2 version=$3
for tool in desktop-file-validate appstreamcli; do need_tool "$tool"; done

start_temp "$build"
DESTDIR=$tmp/root cmake --install "$build" --prefix /usr >/dev/null
usr=$tmp/root/usr
game=$usr/games/vandrelle
mkdir -p "$tmp/elsewhere"

# Only the game's own files, where the FHS and freedesktop put them (no tests, no benchmarks).
# A new program's install rules add its files here.
unexpected=$(cd "$usr" && find . -type f | grep -vE \
  "^\./(games/vandrelle|share/vandrelle/.+\.(svg|json)|share/applications/$id\.desktop|share/metainfo/$id\.metainfo\.xml|share/icons/hicolor/(scalable/apps/$id\.svg|[0-9]+x[0-9]+/apps/$id\.png)|share/man/man6/vandrelle\.6\.gz|share/doc/vandrelle/(copyright|changelog\.gz|screenshots/(menu|day)\.png))$" || true)
[[ -z "$unexpected" ]] || fail "installed files that do not belong: $unexpected"
[[ -f "$usr/share/vandrelle/settings.json" ]] || fail "the assets are not installed"

# The installed program runs from any folder and finds its installed assets.
[[ "$(cd "$tmp/elsewhere" && "$game" --version)" == "vandrelle $version" ]] || fail "--version"
run_splash "$game" "$tmp/elsewhere" "$tmp/installed.png"
[[ "$(png_size "$tmp/installed.png")" == "640 480" ]] || fail "the splash is not 640 x 480"
# The same picture as the build's program draws from the source tree's assets.
run_splash "$build/vandrelle" "$tmp/elsewhere" "$tmp/built.png"
cmp -s "$tmp/installed.png" "$tmp/built.png" || fail "the installed splash differs from the built one"

# Missing or incomplete assets: one clear line naming where it looked, and exit code 2.
assets=$usr/share/vandrelle
for broken in missing incomplete; do
  if [[ $broken == missing ]]; then mv "$assets" "$tmp/assets.away"; else mv "$assets/sounds" "$tmp/sounds.away"; fi
  status=0
  (cd "$tmp/elsewhere" && "$game" --headless --frames 1 >"$tmp/out" 2>&1) || status=$?
  [[ $status -eq 2 ]] || fail "$broken assets: exit code $status, not 2"
  [[ $(wc -l <"$tmp/out") -eq 1 ]] || fail "$broken assets: not one line: $(cat "$tmp/out")"
  grep -qF "no complete assets folder" "$tmp/out" && grep -qF "$assets" "$tmp/out" ||
    fail "$broken assets: the line does not say where it looked: $(cat "$tmp/out")"
  if [[ $broken == missing ]]; then mv "$tmp/assets.away" "$assets"; else mv "$tmp/sounds.away" "$assets/sounds"; fi
done

# The desktop entry and the AppStream metainfo pass their validators without a warning.
desktop=$usr/share/applications/$id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[[ -z "$out" ]] || fail "desktop-file-validate: $out"
grep -qx "StartupWMClass=$id" "$desktop" || fail "the desktop entry names another window class"
grep -qaF "$id" "$game" || fail "the program does not give its window the class $id"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
metainfo=$usr/share/metainfo/$id.metainfo.xml
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli: $out"
! grep -qE '^[EW]:' <<<"$out" || fail "appstreamcli: $out"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"

# Icons at every size, square, and the SVG they come from.
[[ -s "$usr/share/icons/hicolor/scalable/apps/$id.svg" ]] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256 512; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  [[ "$(png_size "$icon")" == "$size $size" ]] || fail "$icon is not $size x $size"
done
for shot in menu day; do
  [[ "$(png_size "$usr/share/doc/vandrelle/screenshots/$shot.png")" == "640 480" ]] ||
    fail "the $shot screenshot is not 640 x 480"
done

check_man_page_flags "$game" "$usr/share/man/man6/vandrelle.6.gz"
echo "installed game checked in a temporary prefix"
