#!/bin/bash
# Source after scripts/packages.sh: the environment of the test suite and a
# private Firebird server started for it (stopped when the shell exits).
#   WORK: a folder for the server's data and the runtime folder
export ISC_USER=${ISC_USER:-SYSDBA}
export ISC_PASSWORD=${ISC_PASSWORD:-masterkey}
export MERKAN_TEST_FB_HOST=127.0.0.1
export MERKAN_TEST_FB_DIR=$WORK/fbdata
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$WORK" "$XDG_RUNTIME_DIR"; chmod 0700 "$XDG_RUNTIME_DIR"

# The suite's databases live for one run (scripts/firebird.sh).
export FB_THROWAWAY=1
source "$(dirname "${BASH_SOURCE[0]}")/firebird.sh"
trap fb_stop EXIT
fb_start "$MERKAN_TEST_FB_DIR"
