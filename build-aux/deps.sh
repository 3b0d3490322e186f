#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when run as root and missing.
# Elsewhere it only names what is missing; tests that need an optional tool skip themselves.
# --all adds the tools of the tests, of `make check` and of `make fuzz`; --check those of
# `make check` alone, --fuzz those of `make fuzz` alone.
set -eu
required=(cmake g++ make pkg-config libncurses-dev libgtest-dev libreadstat-dev libpq-dev)
# The class summary as a spreadsheet.
required+=(libxlsxwriter-dev)
# The PDF reports: Cairo and Pango, and the font they embed.
required+=(libcairo2-dev libpango1.0-dev fonts-dejavu-core)
# The readers of psyexport's files: R with haven, PSPP and LibreOffice's spreadsheet (without
# recommends, which would bring in a desktop). The server that psyexport --to loads in the tests.
optional=(tmux python3 python3-dbfread python3-dbf dbview libc-bin groff-base man-db hunspell hunspell-ru
  r-base-core r-cran-haven pspp libreoffice-calc-nogui cups cups-bsd postgresql)
# The readers of the PDF reports (text, fonts, pixels).
optional+=(poppler-utils)
# A PDF queue for the spooler's test.
optional+=(printer-driver-cups-pdf)
checkers=(clang-format clang-tidy)
fuzzing=(clang libclang-rt-14-dev)
# What cannot be done without: the build, and with --check or --fuzz the tools they name.
needed=("${required[@]}")
case "${1:-}" in
  --all) required+=("${optional[@]}" "${checkers[@]}" "${fuzzing[@]}") ;;
  --check)
    required+=("${checkers[@]}")
    needed+=("${checkers[@]}")
    ;;
  --fuzz)
    required+=("${fuzzing[@]}")
    needed+=("${fuzzing[@]}")
    ;;
esac

missing=()
for p in "${required[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" = 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "deps: missing packages: ${missing[*]} (install them as root: apt-get install ${missing[*]})" >&2
  for p in "${missing[@]}"; do
    if [[ " ${needed[*]} " == *" $p "* ]]; then exit 1; fi
  done
fi
