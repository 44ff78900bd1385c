#!/usr/bin/env bash
# The installation and the Debian package as a desktop and apt see them: installs the build into a
# fresh prefix and checks that the launcher, the desktop entry and its icons are where the desktop
# looks, validates the entry, then builds the package and checks that it holds the same files and
# depends on what the program needs.
#   tests/packaging/check.sh [BUILD_DIR]     (BUILD_DIR defaults to the repository's build/)
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/packaging.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
CONVERT=/usr/bin/convert # /usr/local/bin/convert may be something else

icon_sizes=(16 22 24 32 48 64 128)
# The libraries the program links against, by their Debian packages, and the X11 platform plugin.
required_depends=(libqt6widgets6 libqt6gui6 libqt6core6 libxcb1 libxcb-shape0 libxcb-sync1 libxcb-xfixes0 qt6-qpa-plugins)

fail() {
  echo "FAIL [$check]: $*" >&2
  exit 1
}

begin() {
  check=$1
  echo "-- $1"
}

files_under() { # the files below a folder, as ./relative paths, sorted
  (cd "$1" && find . -type f) | sort
}

# rgba_at FILE X Y — prints "R G B A" of one pixel.
rgba_at() {
  "$CONVERT" "$1" -crop "1x1+$2+$3" +repage -depth 8 rgba:- | od -An -tu1 | xargs
}

begin "installed into a fresh prefix"
prefix=$scratch/install/usr
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"
launcher=$prefix/bin/orvalentique
[[ -x "$launcher" ]] || fail "no launcher at $launcher"
entry=$prefix/share/applications/orvalentique.desktop
[[ -f "$entry" ]] || fail "no desktop entry at $entry"

begin "the desktop entry is valid and names what is installed"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[[ -z "$report" ]] || fail "desktop-file-validate reports: $report"
exec_command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[[ "$(PATH=$prefix/bin command -v "$exec_command")" == "$launcher" ]] ||
  fail "Exec=$exec_command is not the installed launcher $launcher"
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[[ "$icon_name" == orvalentique ]] || fail "Icon=$icon_name, expected the program's own name"

begin "the icons are the main icon seen through its mask, at each size"
# ImageMagick reads the bundle's pictures on its own, so a fault in the program's decoder or in the
# scaling shows as a difference. Its resampling differs a little from the build's.
reference=$scratch/reference.png
"$CONVERT" "$repo/resources/MainIcon.pct" \( "$repo/resources/MainIconMask.pct" -colorspace gray -negate \) \
  -alpha off -compose CopyOpacity -composite "$reference"
for size in "${icon_sizes[@]}"; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/$icon_name.png
  [[ -f "$icon" ]] || fail "no ${size}x$size icon at $icon"
  read -r width height <<<"$(identify -format '%w %h' "$icon")"
  [[ "$width x $height" == "$size x $size" ]] || fail "$icon is ${width}x$height"
  [[ "$(rgba_at "$icon" 0 0)" == *" 0" ]] || fail "the ${size}x$size icon's corner is not clear: $(rgba_at "$icon" 0 0)"
  "$CONVERT" "$reference" -resize "${size}x$size" "$scratch/reference-$size.png"
  difference=$(compare -metric RMSE "$icon" "$scratch/reference-$size.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/') || true
  awk -v d="$difference" 'BEGIN { exit !(d != "" && d < 0.08) }' ||
    fail "the ${size}x$size icon differs from the main icon (RMSE $difference)"
done

begin "the Debian package"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 20 "$scratch/cpack.log")"
packages=("$scratch"/package/*.deb)
if ((${#packages[@]} != 1)) || [[ ! -f "${packages[0]}" ]]; then
  fail "expected one package, got: ${packages[*]}"
fi
package=${packages[0]}
echo "  $(basename "$package")"

begin "the package holds the installed files under /usr"
dpkg-deb -c "$package" >"$scratch/contents"
diff <(files_under "$scratch/install") <(awk '$1 ~ /^-/ { print $NF }' "$scratch/contents" | sort) ||
  fail "the package's files differ from the installation's (< installed, > packaged)"
for program in ./usr/bin/orvalentique ./usr/lib/orvalentique/Orvalentique.app/Contents/MacOS/orvalentique; do
  grep -q "^-rwxr-xr-x root/root .* $program\$" "$scratch/contents" ||
    fail "$program is not an executable owned by root: $(grep " $program\$" "$scratch/contents")"
done

begin "the package's control fields"
field() { dpkg-deb -f "$package" "$1"; }
[[ "$(field Package)" == orvalentique ]] || fail "Package: $(field Package)"
[[ "$(field Architecture)" == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
[[ "$(field Section)" == utils ]] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is not a name and an address: $(field Maintainer)"
description=$(field Description)
(($(wc -l <<<"$description") >= 2)) || fail "Description has no long description: $description"

begin "the package depends on what the program needs, and this machine has it"
depends=$(field Depends)
echo "  Depends: $depends"
for name in "${required_depends[@]}"; do
  [[ ", $depends," == *", $name "* || ", $depends," == *", $name,"* ]] || fail "Depends lacks $name"
done
# Each dependency as "name (op version)"; the program runs here, so each must be met here.
while read -r name op version; do
  installed=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || fail "Depends names $name, not installed here"
  [[ -z "$op" ]] || dpkg --compare-versions "$installed" "$op" "$version" ||
    fail "Depends wants $name ($op $version), this machine has $installed"
done < <(tr ',' '\n' <<<"$depends" | sed 's/[()]//g')

echo "packaging: passed"
