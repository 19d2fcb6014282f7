#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs of it: the program,
# its resources, a valid desktop entry whose icon is in the hicolor theme, a `--help` that lists
# the options and settings, and a start that takes its resources from the prefix.
# Usage: tests/install/check-install.sh BUILD_DIR
set -euo pipefail
build_dir="$(realpath "$1")"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

for file in bin/pobbo share/pobbo/resources/Info.plist share/pobbo/resources/Settings.plist \
  share/applications/pobbo.desktop share/icons/hicolor/scalable/apps/pobbo.svg; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/pobbo" ] || fail "bin/pobbo is not executable"

entry="$prefix/share/applications/pobbo.desktop"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry" || fail "the desktop entry does not validate"
fi
grep -qxF "Exec=$prefix/bin/pobbo" "$entry" || fail "the desktop entry does not start the installed pobbo: $(grep Exec "$entry")"
icon="$(sed -n 's/^Icon=//p' "$entry")"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the entry's icon \"$icon\" is not in the hicolor theme"

# --help works without a display and lists the launch options and the settings.
help="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/pobbo" --help)" || fail "--help failed"
for option in --help --version --snapshot --snapshot-delay --open-program --open-live-player --screen-reader \
  --data-root --device --reachability --catalogue-base-url --media-element-api-key POBBO_CATALOGUE_BASE_URL; do
  grep -q -- "$option" <<<"$help" || fail "--help does not mention $option"
done
"$prefix/bin/pobbo" --version | grep -q '^Pobbo [0-9]' || fail "--version does not say the version"

# Started from the prefix, the program uses the installed resources.
data="$prefix/data"
log="$(cd / && QT_QPA_PLATFORM=offscreen "$prefix/bin/pobbo" --data-root="$data" --snapshot="$prefix/shot.png" \
  --snapshot-delay=0.5 2>&1)" || fail "the installed program did not start: $log"
grep -q "resources: $prefix/share/pobbo/resources" <<<"$log" || fail "the installed program did not use its resources: $log"
[ -s "$prefix/shot.png" ] || fail "the installed program drew nothing"
echo "check-install: installed and started from $prefix"
