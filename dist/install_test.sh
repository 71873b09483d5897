#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays from there: the installed game, far from the
# build tree, finds its assets beside itself; the save tool and the simulator run from the same tree.
set -euo pipefail
build="${1:?usage: install_test.sh BUILD_DIR}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null
unset BRISVANE_ASSETS
fail() { echo "install test: $*" >&2; exit 1; }

for f in bin/brisvane bin/brisvane-save bin/brisvane-sim share/applications/brisvane.desktop \
  share/icons/hicolor/256x256/apps/brisvane.png share/man/man6/brisvane.6.gz share/man/man1/brisvane-save.1.gz \
  share/man/man6/brisvane-sim.6.gz share/brisvane/assets/Localization; do
  [ -e "$prefix/usr/$f" ] || fail "missing $f"
done
ls "$prefix/usr/share/brisvane/generated/Sounds" >/dev/null || fail "no generated sounds installed"
head -c 8 "$prefix/usr/share/icons/hicolor/256x256/apps/brisvane.png" | od -An -tx1 | grep -q "89 50 4e 47" ||
  fail "the icon is not a PNG"
grep -q '^Exec=brisvane$' "$prefix/usr/share/applications/brisvane.desktop" || fail "desktop entry"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$prefix/usr/share/applications/brisvane.desktop"; fi
if command -v man >/dev/null; then
  for page in man6/brisvane.6.gz man1/brisvane-save.1.gz man6/brisvane-sim.6.gz; do
    MANWIDTH=80 man -l "$prefix/usr/share/man/$page" 2>&1 >/dev/null | grep -v '^$' && fail "man page $page warns"
  done
fi

# The build tree's own asset folders are hidden from the installed game by moving elsewhere to run it.
# (3000 frames: the opening story comes before the first launch.)
cd "$prefix"
"$prefix/usr/bin/brisvane" --headless --frames 3000 --seed 2 --autoplay=1 --data-dir "$prefix/data" \
  --dump-run "$prefix/run.json" >"$prefix/game.log" 2>&1 || { cat "$prefix/game.log"; fail "the game failed"; }
grep -q "Missing text asset" "$prefix/game.log" && { grep "Missing" "$prefix/game.log"; fail "assets not found"; }
grep -q '"type": "landing"' "$prefix/run.json" || fail "the installed game played no landing"
"$prefix/usr/bin/brisvane-save" --help >/dev/null || fail "brisvane-save"
"$prefix/usr/bin/brisvane-sim" --runs 2 --frames 600 --threads 2 --scratch "$prefix" --csv "$prefix/sim.csv" \
  >/dev/null 2>&1 || fail "brisvane-sim with the installed game"
grep -q '^0.800,2,0,' "$prefix/sim.csv" || fail "simulator figures: $(cat "$prefix/sim.csv")"
echo "1 passed, 0 failed"
