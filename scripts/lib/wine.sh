# Sourced: which Windows builds this machine can run under Wine, and the environment for each.
#
# Two Windows builds come from the sources: win32 (32-bit, in BUILD_DIR/win: the program that users
# get) and win64 (64-bit, in BUILD_DIR/win64). Some machines' kernels refuse 32-bit Linux programs,
# and then Wine's 32-bit loader cannot start at all; 64-bit Wine still runs there. So the scripts
# ask the machine, by starting the 32-bit loader once, rather than guessing from its name:
#   tarvo_runs_32bit   true when 32-bit Windows programs run here (call it in the script's own
#                      shell, not in $(...)). TARVO_RUNS_32BIT=yes|no answers in its place (for
#                      developers: "no" takes the path of a machine that runs none); the answer is
#                      exported, so scripts started from here ask no more.
#   tarvo_wine_loader ARCH      Wine's loader for win32 or win64
#   tarvo_build_dir ARCH        the build folder of win32 or win64
#   tarvo_wine_env PREFIX ARCH  exports what Wine needs to run ARCH's programs in PREFIX

tarvo_runs_32bit() {
  if [ -z "${TARVO_RUNS_32BIT:-}" ]; then
    if /usr/lib/wine/wine --version >/dev/null 2>&1; then TARVO_RUNS_32BIT=yes; else TARVO_RUNS_32BIT=no; fi
    export TARVO_RUNS_32BIT
  fi
  case $TARVO_RUNS_32BIT in
    yes) return 0 ;;
    no) return 1 ;;
    *) echo "TARVO_RUNS_32BIT is yes or no, not '$TARVO_RUNS_32BIT'" >&2; exit 2 ;;
  esac
}

tarvo_wine_loader() {
  case $1 in
    win32) echo /usr/lib/wine/wine ;;
    win64) echo /usr/lib/wine/wine64 ;;
    *) echo "unknown Wine architecture '$1'" >&2; exit 2 ;;
  esac
}

tarvo_build_dir() { # where scripts/lib/build.sh builds them
  local build=${BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build}
  case $1 in
    win32) echo "$build/win" ;;
    win64) echo "$build/win64" ;;
  esac
}

# The loader is named directly, and WINELOADER with it: /usr/bin/wine takes the 32-bit loader
# whenever it is installed, even where it cannot run.
tarvo_wine_env() {
  export WINEPREFIX=$1 WINEARCH=$2 WINELOADER LC_ALL=zh_CN.UTF-8 WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=d"
  WINELOADER=$(tarvo_wine_loader "$2")
}

# Runs a Windows program (or one of Wine's own, such as wineboot) with the environment above.
tarvo_wine() { "$WINELOADER" "$@"; }
