# Sourced: starts a private Xvfb unless TARVO_KEEP_DISPLAY is set and DISPLAY works, and stops it
# (and the prefix's wineserver) when the calling script exits.
tarvo_start_xvfb() {
  local size=${TARVO_SCREEN_SIZE:-1280x1024x24}
  if [ -n "${TARVO_KEEP_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then return 0; fi
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  TARVO_XVFB_PID=$!
  local n; read -r n <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$n"
  trap tarvo_stop_xvfb EXIT
}
tarvo_stop_xvfb() {
  if [ -n "${WINEPREFIX:-}" ]; then WINEPREFIX=$WINEPREFIX wineserver -k >/dev/null 2>&1 || true; fi
  [ -n "${TARVO_XVFB_PID:-}" ] && kill "$TARVO_XVFB_PID" 2>/dev/null || true
}
