#!/usr/bin/env bash
# on-display.sh VARIABLE command [arguments...]
# Runs the command on the X display that the environment variable VARIABLE names, or on DISPLAY
# when that variable is unset. The tests of a Wine prefix of their own get a display of their own
# this way (scripts/test starts it): two prefixes are two wineservers, each with a virtual desktop
# that fills the screen, and on one display the desktop on top would take the other's real input.
set -euo pipefail
variable=$1
shift
if [ -n "${!variable:-}" ]; then export DISPLAY=${!variable}; fi
exec "$@"
