#!/bin/bash
# Private Firebird 3 server on 127.0.0.1 without systemd. Source this file, then
#   fb_start <data-dir>   starts the server (or reuses one that already answers)
#   fb_stop               stops the server fb_start started; TERM, then KILL after 5 s
#   fb_open_parents <dir> lets the server's user enter every folder above <dir>
# Credentials come from ISC_USER / ISC_PASSWORD; FB_PORT is the port (3050).
# FB_THROWAWAY=1, for the test suite's server only, whose many small databases
# live for one run: it runs under eatmydata (its writes still reach the page
# cache, so a killed client or server loses nothing, but none waits for the
# disk's flush) and gives each database a small page cache (attaching one
# costs less).
# The server runs from a root folder of its own beside the data folder
# (<data-dir>/../firebird): configuration, lock files, security database and
# log (<root>/firebird.log) are its own, so the SYSDBA password set there never
# reaches the machine's installation (its security3.fdb and configuration stay
# as they are) and its log holds this server's entries alone.

FB_PID=""
FB_PORT=${FB_PORT:-3050}
FB_SECURITY_SQL=/usr/share/firebird/3.0/security.sql
# Where the package's server writes its log: built in, whatever $FIREBIRD says.
FB_SYSTEM_LOG=/var/log/firebird/firebird3.0.log

fb_port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$FB_PORT") 2>/dev/null; }

# Every parent of a folder the server works in must be enterable by its user.
fb_open_parents() {
  local d=$1
  while [ "$d" != / ]; do d=$(dirname "$d"); chmod o+x "$d" 2>/dev/null || true; done
}

# Runs a command as the server's user inside the private root.
fb_as_server() {
  local root=$1; shift
  FIREBIRD=$root FIREBIRD_LOCK=$root/lock setpriv --reuid=firebird --regid=firebird --init-groups "$@"
}

# The private root: the package's configuration with the port, the loopback
# address and the security database changed, and a security database made from
# the package's script the first time.
fb_private_root() {
  local root=$1 system name
  # The server reads its configuration, messages and character sets from
  # $FIREBIRD; plugins stay where the package put them.
  system=$(dirname "$(ls /usr/lib/*/firebird/3.0/firebird.msg | head -n1)")
  install -d -o firebird -g firebird -m 0770 "$root" "$root/lock"
  grep -v -E '^[[:space:]]*(RemoteBindAddress|RemoteServicePort|SecurityDatabase)[[:space:]]*=' \
    "$system/firebird.conf" >"$root/firebird.conf"
  cat >>"$root/firebird.conf" <<EOF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $FB_PORT
SecurityDatabase = $root/security3.fdb
EOF
  [ -z "${FB_THROWAWAY:-}" ] || echo "DefaultDbCachePages = 256" >>"$root/firebird.conf"
  cat >"$root/databases.conf" <<EOF
security.db = $root/security3.fdb
{
	RemoteAccess = false
	DefaultDbCachePages = 50
}
EOF
  for name in firebird.msg plugins.conf fbtrace.conf; do ln -sfn "$system/$name" "$root/$name"; done
  # The log folder stands in the place of the machine's for the server alone
  # (fb_start); the log is there from the start, so a reader finds it before
  # the server's first entry.
  install -d -o firebird -g firebird -m 0750 "$root/log"
  name=$(basename "$FB_SYSTEM_LOG")
  [ -f "$root/log/$name" ] || install -o firebird -g firebird -m 0640 /dev/null "$root/log/$name"
  ln -sfn "log/$name" "$root/firebird.log"
  # Character sets load from a copy of the package's folder only (through a link
  # WIN1254 is "not installed").
  rm -rf "$root/intl"
  cp -a "$system/intl" "$root/intl"
  chown -h firebird:firebird "$root"/*
  if [ ! -s "$root/security3.fdb" ]; then
    rm -f "$root/security3.fdb"
    echo "create database '$root/security3.fdb';" | fb_as_server "$root" isql-fb -q >/dev/null
    fb_as_server "$root" isql-fb -q -user SYSDBA -i "$FB_SECURITY_SQL" "$root/security3.fdb" >/dev/null
  fi
  # the SYSDBA password, set through embedded access while no server runs
  echo "create or alter user ${ISC_USER} password '${ISC_PASSWORD//\'/\'\'}' using plugin Srp; commit;" \
    | fb_as_server "$root" isql-fb -q -user SYSDBA "$root/security3.fdb" >/dev/null
}

fb_start() {
  local data_dir=$1
  install -d -o firebird -g firebird -m 0770 "$data_dir"
  fb_open_parents "$data_dir"
  if fb_port_open; then
    echo "firebird: reusing the server already listening on 127.0.0.1:$FB_PORT"
    return 0
  fi
  local root
  root=$(cd "$data_dir/.." && pwd)/firebird
  fb_private_root "$root" || return 1
  # In a mount namespace of its own, where the root's log folder stands in
  # the place of the machine's; each step execs the next, so that $! is the
  # server itself.
  unshare --mount --propagation private \
    sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' fb-log "$root/log" "$(dirname "$FB_SYSTEM_LOG")" \
    env FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" setpriv --reuid=firebird --regid=firebird --init-groups \
    ${FB_THROWAWAY:+eatmydata} /usr/sbin/firebird >"$root/firebird.out" 2>&1 &
  FB_PID=$!
  for _ in $(seq 1 100); do fb_port_open && return 0; sleep 0.1; done
  echo "firebird: the server did not start listening on 127.0.0.1:$FB_PORT" >&2
  return 1
}

fb_stop() {
  [ -n "$FB_PID" ] || return 0
  kill -TERM "$FB_PID" 2>/dev/null || { FB_PID=""; return 0; }
  for _ in $(seq 1 50); do kill -0 "$FB_PID" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$FB_PID" 2>/dev/null; then
    echo "firebird ignored SIGTERM for 5 s: SIGKILL" >&2
    kill -KILL "$FB_PID" 2>/dev/null || true
  fi
  wait "$FB_PID" 2>/dev/null || true
  FB_PID=""
}
