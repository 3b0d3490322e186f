#!/usr/bin/env bash
# A PostgreSQL server of its own for a test or a benchmark, in a folder that it alone uses:
#   pg_server.sh start DIR   makes DIR/data, starts the server on a Unix socket in DIR and
#                            prints the connection string of its superuser (without password)
#   pg_server.sh stop DIR    stops it
# The superuser "psy" has the password in DIR/password, also in DIR/pgpass for PGPASSFILE.
# No TCP port is opened (listen_addresses is empty): the port only names the socket, so
# servers of tests run side by side never meet. initdb and the server refuse to run as root,
# so as root (in CI) they run as "nobody" through setpriv, the folder being given to it; the
# clients keep running as root and reach the socket, which is open to all.
# Status 77 (a skipped test) when the server's programs are not installed.
set -eu
action=$1
dir=$2

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
  echo "skipped: no initdb and pg_ctl in /usr/lib/postgresql/*/bin (Debian's postgresql package)" >&2
  exit 77
fi

as_server() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- "$@"
  else
    "$@"
  fi
}

port=$((50000 + $$ % 10000))
case "$action" in
  start)
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    printf 'psy-Sekret-%s\n' "$$" >"$dir/password"
    if [ "$(id -u)" = 0 ]; then
      chmod 755 "$dir"
      chown nobody:nogroup "$dir" "$dir/password"
    fi
    as_server "$bin/initdb" -D "$dir/data" -U psy --auth=scram-sha-256 --pwfile="$dir/password" \
      -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
    as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -s \
      -o "-k $dir -p $port -c listen_addresses= -c fsync=off" start
    echo "$port" >"$dir/port"
    printf '%s:%s:*:psy:%s\n' "$dir" "$port" "$(cat "$dir/password")" >"$dir/pgpass"
    [ "$(id -u)" = 0 ] && chown root "$dir/pgpass"
    chmod 600 "$dir/pgpass"
    echo "host=$dir port=$port user=psy dbname=postgres"
    ;;
  stop)
    as_server "$bin/pg_ctl" -D "$dir/data" -m immediate -w -s stop
    ;;
  *)
    echo "usage: pg_server.sh start|stop DIR" >&2
    exit 2
    ;;
esac
