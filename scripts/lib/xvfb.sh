# Sourced: private Xvfb displays, stopped (with the prefix's wineserver) when the calling script
# exits.
#   tarvo_start_xvfb [VARIABLE...]   starts a display for each variable (default: DISPLAY) and
#                                    exports the variable as its name (":n"). With
#                                    TARVO_KEEP_DISPLAY set and a DISPLAY, nothing is started: the
#                                    other variables stay unset, and their users take DISPLAY.
tarvo_start_xvfb() {
  local size=${TARVO_SCREEN_SIZE:-1280x1024x24} variable fifo n
  [ $# -gt 0 ] || set -- DISPLAY
  if [ -n "${TARVO_KEEP_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then return 0; fi
  for variable in "$@"; do
    fifo=$(mktemp -u); mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    TARVO_XVFB_PIDS+=("$!")
    read -r n <"$fifo"; rm -f "$fifo"
    export "$variable=:$n"
  done
  trap tarvo_stop_xvfb EXIT
}
tarvo_stop_xvfb() {
  if [ -n "${WINEPREFIX:-}" ]; then WINEPREFIX=$WINEPREFIX wineserver -k >/dev/null 2>&1 || true; fi
  local pid
  for pid in "${TARVO_XVFB_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
}
