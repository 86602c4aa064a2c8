# Helpers of the install and package tests (sourced).

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Makes the temporary folder $tmp, removed on exit. An install (cpack's too) rewrites the build's
# install_manifest.txt, which a player who installed from this build needs to uninstall: it is put
# back as it was. The tests that install hold a ctest lock, so they never interleave here.
start_temp() {
  local build=$1
  tmp=$(mktemp -d)
  manifest=$build/install_manifest.txt
  [[ -f "$manifest" ]] && cp -p "$manifest" "$tmp/install_manifest.saved"
  trap 'if [[ -f "$tmp/install_manifest.saved" ]]; then cp -p "$tmp/install_manifest.saved" "$manifest"; else rm -f "$manifest"; fi; rm -rf "$tmp"' EXIT
  export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/share
}

need_tool() {
  command -v "$1" >/dev/null || fail "$1 is missing: run scripts/install-deps.sh"
}

# "WIDTH HEIGHT" of a PNG file, from its header; nothing when it is no PNG.
png_size() {
  local bytes
  bytes=$(od -An -tu1 -N24 "$1" 2>/dev/null | tr -s ' \n' ' ')
  read -r -a b <<<"$bytes"
  [[ ${#b[@]} -eq 24 && ${b[1]} -eq 80 && ${b[2]} -eq 78 && ${b[3]} -eq 71 ]] || return 0
  echo "$(((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19])) $(((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]))"
}

# Fails unless every long flag that PROGRAM's --help lists appears in the manual page MANPAGE
# (roff source, plain or gzipped), where a flag is written with escaped hyphens (\-\-flag).
check_man_page_flags() {
  local program=$1 manpage=$2 page flags missing=()
  flags=$("$program" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
  [[ -n "$flags" ]] || fail "$program --help lists no flags"
  page=$(gzip -dcf "$manpage" | sed 's/\\-/-/g')
  for flag in $flags; do
    grep -qE -- "(^|[^a-z0-9-])${flag}([^a-z0-9-]|$)" <<<"$page" || missing+=("$flag")
  done
  [[ ${#missing[@]} -eq 0 ]] || fail "$manpage does not describe: ${missing[*]}"
}

# A headless run of the splash (48 frames) from another working folder, with a screenshot.
run_splash() {
  local program=$1 workdir=$2 shot=$3
  shift 3
  (cd "$workdir" && "$program" --headless --frames 48 --data-dir "$workdir/data" \
    --screenshot "$shot" "$@")
}
