#!/bin/bash
# The run command. On Debian 12: installs the missing packages, builds, starts
# a private Firebird 3 server on 127.0.0.1 (its data, configuration and security
# database under the user's data folder; stopped when the program ends) unless
# one already answers there, and starts Merkan from its program folder under the
# user's data folder. A server that already answers is used as it is, with its
# own administrator password.
#   bash scripts/run.sh [--stand-ins] [Merkan arguments...]
# The suite's programs are looked for beside the program folder, in the data
# folder (erp/ptradedesk7.exe and so on). --stand-ins first writes version-only
# stand-ins of the ones missing there, for trying the program without the suite.
# Without a display the program runs on Qt's VNC platform, reachable on
# 127.0.0.1 only; the script prints the address. From another machine:
#   ssh -L 5900:127.0.0.1:5900 <this machine>, then a VNC viewer on localhost:5900.
# Settings: MERKAN_HOME (data folder, default ~/.local/share/merkan), MERKAN_BUILD
# (build folder), MERKAN_BUILD_TYPE (RelWithDebInfo), MERKAN_VNC_PORT (5900), ISC_USER / ISC_PASSWORD (database
# administrator of the private server; a password is made on the first run).
set -euo pipefail
stand_ins=""
if [ "${1:-}" = --stand-ins ]; then stand_ins=1; shift; fi
SRC=$(cd "$(dirname "$0")/.." && pwd)
DATA=${MERKAN_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/merkan}
BUILD=${MERKAN_BUILD:-$SRC/build-run}
PROGRAM_DIR=$DATA/Merkan
VNC_PORT=${MERKAN_VNC_PORT:-5900}

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

vnc=""
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then vnc=1; fi
# Qt's VNC platform only warns when its port is taken, and the program would run unseen.
if [ -n "$vnc" ] && (exec 3<>"/dev/tcp/127.0.0.1/$VNC_PORT") 2>/dev/null; then
  echo "No display here, and the VNC port 127.0.0.1:$VNC_PORT is already in use:" >&2
  echo "  set MERKAN_VNC_PORT to a free port" >&2
  exit 1
fi

# Without root only when nothing is missing.
bash "$SRC/scripts/packages.sh" 2>/dev/null || as_root bash "$SRC/scripts/packages.sh"

mkdir -p "$DATA"

cmake -S "$SRC" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${MERKAN_BUILD_TYPE:-RelWithDebInfo}" \
  -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target merkan_program_folder merkan_loopback_bind ${stand_ins:+merkan_stand_ins}
mkdir -p "$PROGRAM_DIR"
cp -f "$BUILD"/bin/* "$PROGRAM_DIR"/
if [ -n "$stand_ins" ]; then
  echo "--stand-ins: writing version-only stand-ins of the suite's programs missing in $DATA"
  echo "  (tiny program files carrying only a version resource; existing files are kept)"
  "$BUILD/tools/merkan-stand-ins" "$DATA"
fi

source "$SRC/scripts/firebird.sh"
# The user's databases: a server of full strength whose writes wait for the
# disk, whatever the caller's environment says.
unset FB_THROWAWAY
# The server's own user creates the databases in folders below the data folder.
fb_open_parents "$DATA"
started_pid=""
stop_started_server() {
  [ -n "$started_pid" ] || return 0
  as_root bash -c 'source "$1"; FB_PID=$2; fb_stop' _ "$SRC/scripts/firebird.sh" "$started_pid"
}
trap stop_started_server EXIT
if fb_port_open; then
  # Its administrator is its own: the password made here means nothing to it.
  echo "firebird: using an existing server already listening on 127.0.0.1:3050;"
  echo "  log in with that server's own administrator (SYSDBA) password"
else
  if [ -z "${ISC_PASSWORD:-}" ]; then
    password_file=$DATA/firebird.password
    [ -s "$password_file" ] || (umask 077; head -c 24 /dev/urandom | base64 | tr -d '/+=' >"$password_file")
    ISC_PASSWORD=$(cat "$password_file")
    echo "firebird: the SYSDBA password of the server started here is in $password_file"
  fi
  export ISC_USER=${ISC_USER:-SYSDBA} ISC_PASSWORD
  started_pid=$(as_root env ISC_USER="$ISC_USER" ISC_PASSWORD="$ISC_PASSWORD" \
    bash -c 'source "$1"; fb_start "$2" >&2; echo "$FB_PID"' _ "$SRC/scripts/firebird.sh" "$DATA/fbdata")
  echo "firebird: started on 127.0.0.1:3050, data in $DATA/fbdata, its own configuration and"
  echo "  security database in $DATA/firebird (the machine's Firebird installation is left alone)"
fi

if [ -n "$vnc" ]; then
  # Qt's VNC platform listens on every address; the loader shim keeps it on loopback.
  export QT_QPA_PLATFORM="vnc:size=1280x800:port=$VNC_PORT"
  export MERKAN_LOOPBACK_PORT=$VNC_PORT
  export LD_PRELOAD="$BUILD/lib/libmerkan_loopback_bind.so${LD_PRELOAD:+:$LD_PRELOAD}"
  echo "No display here: connect a VNC viewer to 127.0.0.1:$VNC_PORT"
fi
# In the background, so that a signal to this script reaches the program too.
"$PROGRAM_DIR/Merkan" "$@" &
program_pid=$!
trap 'kill -TERM "$program_pid" 2>/dev/null || true' TERM INT HUP
# A trapped signal cuts a wait short: wait until the program has ended, then
# take its own exit status.
while kill -0 "$program_pid" 2>/dev/null; do wait "$program_pid" || true; done
status=0
wait "$program_pid" || status=$?
exit $status
