#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: the programs, stripped and without a path of the
# machine that built them, the manual pages in English and Russian, the licence; and the
# installed psytests-folder makes a working folder from the installed template.
set -u
build=$(realpath "${BIN_DIR:-build}")
source=$(realpath "$(dirname "$0")/../..")
. "$(dirname "$0")/../support/lib_checks.sh"
prefix=$check_dir/prefix

cmake --install "$build" --prefix "$prefix" >"$check_dir/install.log" 2>&1 || {
  cat "$check_dir/install.log" >&2
  echo "FAILED: cmake --install" >&2
  exit 1
}

for p in zor vt3 kmt psysession psyexport psytests-folder; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p is not installed"
done
for p in zor vt3 kmt psysession psyexport; do
  exe=$prefix/bin/$p
  [ -f "$exe" ] || continue
  if command -v readelf >/dev/null 2>&1; then
    sections=$(readelf -SW "$exe")
    [[ $sections == *" .symtab "* || $sections == *" .debug_"* ]] && fail "bin/$p is not stripped"
  fi
  # A sanitizing build is never installed: its instrumentation names the source files.
  grep -q '^SANITIZE:BOOL=ON' "$build/CMakeCache.txt" && continue
  grep -qaF -e "$source/" -e "$build/" "$exe" && fail "bin/$p holds a path of the build: $(grep -aoF -e "$source/" -e "$build/" "$exe" | head -1)"
done
for name in zor vt3 kmt psysession psytests-folder psyexport; do
  [ -f "$prefix/share/man/man1/$name.1" ] || fail "share/man/man1/$name.1 is not installed"
  [ -f "$prefix/share/man/ru/man1/$name.1" ] || fail "share/man/ru/man1/$name.1 is not installed"
done
cmp -s "$prefix/share/doc/psytests/COPYING" "$source/COPYING" ||
  fail "share/doc/psytests/COPYING is not the licence"

# man finds the pages of the prefix, in the language asked for.
if command -v man >/dev/null 2>&1; then
  title=$(MANPATH="$prefix/share/man" LANGUAGE= LC_ALL=C.UTF-8 man -E UTF-8 zor 2>/dev/null | grep -m1 -A1 '^NAME' | tail -1)
  [[ $title == *"zor - psychological test system"* ]] || fail "man zor shows \"$title\""
  title=$(MANPATH="$prefix/share/man" LANGUAGE=ru LC_ALL=C.UTF-8 man -L ru -E UTF-8 zor 2>/dev/null | grep -m1 -A1 '^ИМЯ' | tail -1)
  [[ $title == *"zor - система психологического тестирования"* ]] || fail "man -L ru zor shows \"$title\""
fi

work=$prefix/work
"$prefix/bin/psytests-folder" "$work" || fail "the installed psytests-folder failed"
for f in tyatest.dbf lyrtest.dbf lustest.dbf tyaques.mbt zorit.tit vt3.int zor.ini; do
  [ -f "$work/$f" ] || fail "psytests-folder did not copy $f"
done

checks_done "installed tree"
