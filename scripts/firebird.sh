#!/bin/bash
# Private Firebird 3 server on 127.0.0.1 without systemd. Source this file, then
#   fb_start <data-dir>   starts the server (or reuses one that already answers)
#   fb_stop               stops the server fb_start started; TERM, then KILL after 5 s
#   fb_open_parents <dir> lets the server's user enter every folder above <dir>
# Credentials come from ISC_USER / ISC_PASSWORD.

FB_PID=""
FB_SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb

fb_port_open() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

# Every parent of a folder the server works in must be enterable by its user.
fb_open_parents() {
  local d=$1
  while [ "$d" != / ]; do d=$(dirname "$d"); chmod o+x "$d" 2>/dev/null || true; done
}

fb_start() {
  local data_dir=$1
  install -d -o firebird -g firebird -m 0770 /tmp/firebird /run/firebird3.0
  install -d -o firebird -g firebird -m 0770 "$data_dir"
  fb_open_parents "$data_dir"
  if fb_port_open; then
    echo "firebird: reusing the server already listening on 127.0.0.1:3050"
    return 0
  fi
  # the SYSDBA password, set through embedded access while no server runs
  echo "create or alter user ${ISC_USER} password '${ISC_PASSWORD}' using plugin Srp; commit;" \
    | isql-fb -q -user SYSDBA "$FB_SECURITY_DB" >/dev/null
  setpriv --reuid=firebird --regid=firebird --init-groups /usr/sbin/firebird >"$data_dir/../firebird.out" 2>&1 &
  FB_PID=$!
  for _ in $(seq 1 100); do fb_port_open && return 0; sleep 0.1; done
  echo "firebird: the server did not start listening on 127.0.0.1:3050" >&2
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
