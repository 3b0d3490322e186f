#!/usr/bin/env bash
# Fills a working folder with the installed files it lacks. Never overwrites anything that is
# already there: databases, settings and reports made in the folder stay as they are.
set -eu
stage=$1
dest=$2
if [ ! -d "$stage" ]; then
  echo "psytests-folder: нет образца рабочей папки $stage; установите программы заново" >&2
  echo "psytests-folder: no template folder $stage; install the programs again" >&2
  exit 1
fi
mkdir -p "$dest"
( cd "$stage" && find . -type f -print0 ) | while IFS= read -r -d '' f; do
  if [ ! -e "$dest/$f" ]; then
    mkdir -p "$dest/$(dirname "$f")"
    cp -p "$stage/$f" "$dest/$f"
  fi
done
