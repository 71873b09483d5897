#!/usr/bin/env bash
# Packs the build as a Debian package and checks it as a clean Debian machine would take it, without
# installing anything here: its control fields; every package it depends on being one of Debian's, at
# the version asked; every library the programs load (directly, and the GL that SDL opens), every font
# the game reads and every program it starts belonging to a package it depends on (or recommends); and
# the game, unpacked into an empty root far from the build tree, playing headless with the save tool
# and the simulator beside it.
set -euo pipefail
build="${1:?usage: deb_test.sh BUILD_DIR}"
build="$(cd "$build" && pwd)"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "deb test: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-query readelf ldd; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done

# Uncompressed: the check is of what goes in, and compressing a debug tree takes a minute.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=none \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package"
deb="${debs[0]}"
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = brisvane ] || fail "package name $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[ -n "$(field Version)" ] && [ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] ||
  fail "a control field is empty"

# Every dependency names a Debian package; this machine's build libraries came from the archive, so each
# is installed here, and at a version the constraint accepts.
declare -A provided=()
check_relation() {  # FIELD -> fills provided with the first package of each alternative
  local text item first name op version installed
  text="$(field "$1")"
  IFS=',' read -ra items <<<"$text"
  for item in "${items[@]}"; do
    first="${item%%|*}"
    name="$(awk '{print $1}' <<<"$first")"
    [ -n "$name" ] || continue
    if ! installed="$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null)" || [ -z "$installed" ]; then
      # A recommendation need not be installed here, but the archive must know it.
      [ "$1" = Recommends ] && apt-cache show --no-all-versions "$name" >/dev/null 2>&1 && {
        provided[$name]=1
        continue
      }
      fail "$1 names $name, which is not a Debian package installed here"
    fi
    if [[ "$first" =~ \(([<>=]+)\ *([^\)]+)\) ]]; then
      op="${BASH_REMATCH[1]}"
      version="${BASH_REMATCH[2]// /}"
      case "$op" in ">=") op=ge ;; "<=") op=le ;; "=") op=eq ;; ">>") op=gt ;; "<<") op=lt ;; esac
      dpkg --compare-versions "$installed" "$op" "$version" ||
        fail "$1 asks $name ($first) but the archive's is $installed"
    fi
    provided[$name]=1
  done
}
check_relation Depends
depends_only=("${!provided[@]}")
check_relation Recommends

owner_of() {  # PATH -> the package that ships it (merged /usr tried both ways), or nothing
  local path="$1" out
  for candidate in "$path" "${path#/usr}" "/usr$path"; do
    if out="$(dpkg-query -S "$candidate" 2>/dev/null)"; then
      out="${out%%: *}"
      echo "${out%%:*}"
      return
    fi
  done
}
in_depends() {
  local p
  for p in "${depends_only[@]}"; do [ "$p" = "$1" ] && return 0; done
  return 1
}

dpkg-deb -x "$deb" "$work/root"
root="$work/root"
for program in brisvane brisvane-save brisvane-sim; do
  binary="$root/usr/bin/$program"
  [ -x "$binary" ] || fail "no $program in /usr/bin"
  ldd "$binary" >"$work/ldd" 2>&1 || fail "$program does not load: $(cat "$work/ldd")"
  grep -q 'not found' "$work/ldd" && fail "$program: $(grep 'not found' "$work/ldd")"
  while read -r needed; do
    path="$(awk -v n="$needed" '$1 == n && $2 == "=>" {print $3}' "$work/ldd")"
    [ -n "$path" ] || fail "$program needs $needed, which does not resolve"
    owner="$(owner_of "$(readlink -f "$path")")"
    [ -n "$owner" ] || owner="$(owner_of "$path")"
    [ -n "$owner" ] || fail "$program loads $path, which no Debian package ships"
    in_depends "$owner" || fail "$program loads $path from $owner, which Depends leaves out"
  done < <(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done

# SDL opens the GL library itself when it makes the window, and Mesa's drivers draw for it.
for opened in libGL.so.1 dri/swrast_dri.so; do
  path="$(ldconfig -p | awk -v n="$opened" '$1 == n {print $NF; exit}')"
  [ -n "$path" ] || path="$(ls /usr/lib/*/"$opened" 2>/dev/null | head -n1)"
  [ -n "$path" ] || fail "no $opened on this machine"
  owner="$(owner_of "$(readlink -f "$path")")"
  [ -n "$owner" ] && in_depends "$owner" || fail "the window needs $opened from '${owner:-nothing}', not a dependency"
done

# The fonts are read from their Debian paths, so the packages that ship them must come along.
fonts="$root/usr/share/brisvane/assets/Fonts/fonts.json"
[ -f "$fonts" ] || fail "no font map installed"
while read -r font; do
  [ -f "$font" ] || fail "the font $font is not on this machine"
  owner="$(owner_of "$font")"
  [ -n "$owner" ] && in_depends "$owner" || fail "the font $font comes from '${owner:-nothing}', not a dependency"
done < <(grep -o '"/usr/share/fonts/[^"]*"' "$fonts" | tr -d '"' | sort -u)

# Links and shared pictures open through the desktop's handler: its package is recommended.
grep -rq '"xdg-open"' "$source_dir/engine/platform" || fail "the game no longer starts xdg-open; update this check"
[ -n "${provided[xdg-utils]:-}" ] || fail "xdg-utils (xdg-open) is neither depended on nor recommended"

# The unpacked game, run from an empty folder with nothing pointing at the build tree.
cd "$work"
env -u BRISVANE_ASSETS SDL_AUDIODRIVER=dummy "$root/usr/bin/brisvane" --headless --frames 3000 --seed 3 \
  --autoplay=1 --data-dir "$work/data" --dump-run "$work/run.json" >"$work/game.log" 2>&1 ||
  { cat "$work/game.log"; fail "the unpacked game failed"; }
grep -q "Missing" "$work/game.log" && { grep "Missing" "$work/game.log"; fail "assets not found"; }
grep -q '"type": "landing"' "$work/run.json" || fail "the unpacked game played no landing"
"$root/usr/bin/brisvane-save" --help >/dev/null || fail "brisvane-save"
env -u BRISVANE_ASSETS "$root/usr/bin/brisvane-sim" --runs 2 --frames 600 --threads 2 --scratch "$work" \
  --csv "$work/sim.csv" >/dev/null 2>&1 || fail "brisvane-sim with the unpacked game"
grep -q '^0.800,2,0,' "$work/sim.csv" || fail "simulator figures: $(cat "$work/sim.csv")"
echo "1 passed, 0 failed"
