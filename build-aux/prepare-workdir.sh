#!/usr/bin/env bash
# Fills a working folder with the installed files it lacks. Never overwrites anything that is
# already there: databases, settings and reports made in the folder stay as they are.
# Usage: prepare-workdir.sh [--group NAME] TEMPLATE FOLDER
# A new folder is made 0700, or 2770 in the group NAME, so that the files made in it follow
# the group; the databases copied in are personal files like those the programs make.
set -eu
group=
if [ "${1:-}" = --group ]; then
  group=$2
  shift 2
fi
stage=$1
dest=$2
if [ ! -d "$stage" ]; then
  echo "psytests-folder: нет образца рабочей папки $stage; установите программы заново" >&2
  echo "psytests-folder: no template folder $stage; install the programs again" >&2
  exit 1
fi
if [ -n "$group" ] && ! getent group -- "$group" >/dev/null; then
  echo "psytests-folder: нет группы $group" >&2
  echo "psytests-folder: no group $group" >&2
  exit 1
fi
if [ ! -e "$dest" ]; then
  mkdir -p -- "$(dirname -- "$dest")"
  mkdir -m 0700 -- "$dest"
  if [ -n "$group" ]; then
    chgrp -- "$group" "$dest"
    chmod 2770 -- "$dest"
  fi
fi
personal=0600
[ -g "$dest" ] && personal=0660
personal=$(printf '%04o' $((personal & ~$(umask))))
( cd "$stage" && find . -type f -print0 ) | while IFS= read -r -d '' f; do
  if [ ! -e "$dest/$f" ]; then
    mkdir -p "$dest/$(dirname "$f")"
    # Modes and times, not the owner: run by root, -p would give the files the template's
    # group instead of the shared folder's.
    cp --preserve=mode,timestamps "$stage/$f" "$dest/$f"
    case "$f" in
      *.dbf | *.DBF) chmod "$personal" "$dest/$f" ;;
    esac
  fi
done
