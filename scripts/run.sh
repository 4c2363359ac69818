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
# administrator of the private server, at most 16 characters; without it a password
# is made on the first run and kept in the data folder).
# Run commands of one data folder share the private server one of them started;
# the last of them to end stops it.
set -euo pipefail
stand_ins=""
if [ "${1:-}" = --stand-ins ]; then stand_ins=1; shift; fi
# The log-in form's password field takes 16 characters: a longer password could
# never be typed there.
PASSWORD_MAX=16
given_password=${ISC_PASSWORD:-}
if [ "${#given_password}" -gt "$PASSWORD_MAX" ]; then
  echo "ISC_PASSWORD has ${#given_password} characters: the log-in form's password field (Parola) takes at most" >&2
  echo "  $PASSWORD_MAX, so that password could never be typed there. Choose one of at most $PASSWORD_MAX" >&2
  echo "  characters, or leave ISC_PASSWORD unset to have one made." >&2
  exit 1
fi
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

# A private server started here serves every run command of this data folder:
# each holds a shared lock on firebird.users while it runs, and the one that
# ends last (the only one then able to lock it alone) stops the server.
# firebird.lock lets one command at a time start, join or leave.
# firebird.server names the server a run command started: "<pid> <start time>".
server_lock=$DATA/firebird.lock
users_lock=$DATA/firebird.users
server_mark=$DATA/firebird.server
password_file=$DATA/firebird.password

process_start() { awk '{ print $22 }' "/proc/$1/stat" 2>/dev/null; }
# The pid of the server a run command started here, while it still runs.
marked_server() {
  local pid="" start=""
  [ -s "$server_mark" ] || return 1
  read -r pid start <"$server_mark" || true
  [ -n "$pid" ] && [ -n "$start" ] && [ "$(process_start "$pid")" = "$start" ] && echo "$pid"
}
# A password the log-in form can take: 16 characters of 62 letters and digits.
make_password() {
  local letters
  letters=$(head -c 512 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9')
  # anew, so that the file is the user's only, whatever an earlier one allowed
  rm -f "$password_file"
  (umask 077; printf '%s\n' "${letters:0:$PASSWORD_MAX}" >"$password_file")
}
joined=""
leave_server() {
  [ -n "$joined" ] || return 0
  exec 9>&-
  flock 8
  local pid
  pid=$(marked_server) || return 0
  exec 9>>"$users_lock"
  if flock -n -x 9; then
    as_root bash -c 'source "$1"; FB_PID=$2; fb_stop' _ "$SRC/scripts/firebird.sh" "$pid" 8>&- 9>&-
    rm -f "$server_mark"
  else
    echo "firebird: left running on 127.0.0.1:$FB_PORT for the other run commands of $DATA still using it"
  fi
}
trap leave_server EXIT
exec 8>>"$server_lock" 9>>"$users_lock"
flock 8
flock -s 9
joined=1
if marked_server >/dev/null && fb_port_open; then
  echo "firebird: sharing the server another run command of $DATA started on 127.0.0.1:$FB_PORT;"
  echo "  it stops when the last run command using it ends. Log in with the SYSDBA password that"
  echo "  command gave it (its ISC_PASSWORD, else the one in $password_file)"
elif fb_port_open; then
  # Its administrator is its own: the password made here means nothing to it.
  echo "firebird: using an existing server already listening on 127.0.0.1:$FB_PORT;"
  echo "  log in with that server's own administrator (SYSDBA) password"
else
  if [ -z "$given_password" ]; then
    # one made by an earlier version could not be typed into the log-in form
    kept=$(cat "$password_file" 2>/dev/null || true)
    if [ -z "$kept" ] || [ "${#kept}" -gt "$PASSWORD_MAX" ]; then make_password; fi
    ISC_PASSWORD=$(cat "$password_file")
    echo "firebird: the SYSDBA password of the server started here is in $password_file"
  fi
  export ISC_USER=${ISC_USER:-SYSDBA} ISC_PASSWORD
  started_pid=$(as_root env ISC_USER="$ISC_USER" ISC_PASSWORD="$ISC_PASSWORD" \
    bash -c 'source "$1"; fb_start "$2" >&2; echo "$FB_PID"' _ "$SRC/scripts/firebird.sh" "$DATA/fbdata" 8>&- 9>&-)
  echo "$started_pid $(process_start "$started_pid")" >"$server_mark"
  echo "firebird: started on 127.0.0.1:$FB_PORT, data in $DATA/fbdata, its own configuration and"
  echo "  security database in $DATA/firebird (the machine's Firebird installation is left alone);"
  echo "  it stops when the last run command of $DATA using it ends"
fi
flock -u 8

if [ -n "$vnc" ]; then
  # Qt's VNC platform listens on every address; the loader shim keeps it on loopback.
  export QT_QPA_PLATFORM="vnc:size=1280x800:port=$VNC_PORT"
  export MERKAN_LOOPBACK_PORT=$VNC_PORT
  export LD_PRELOAD="$BUILD/lib/libmerkan_loopback_bind.so${LD_PRELOAD:+:$LD_PRELOAD}"
  echo "No display here: connect a VNC viewer to 127.0.0.1:$VNC_PORT"
fi
# In the background, so that a signal to this script reaches the program too.
"$PROGRAM_DIR/Merkan" "$@" 8>&- 9>&- &
program_pid=$!
trap 'kill -TERM "$program_pid" 2>/dev/null || true' TERM INT HUP
# A trapped signal cuts a wait short: wait until the program has ended, then
# take its own exit status.
while kill -0 "$program_pid" 2>/dev/null; do wait "$program_pid" || true; done
status=0
wait "$program_pid" || status=$?
exit $status
