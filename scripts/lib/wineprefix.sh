#!/usr/bin/env bash
# Creates a Wine prefix for the tests (once; later calls return at once):
#   wineprefix.sh PREFIX [win32|win64]   (default win32)
# a prefix of that architecture, run by Wine's loader of that architecture (scripts/lib/wine.sh);
# Wine's fonts and a CJK font copied in, GBK code page through the locale, and the whole prefix
# running in Wine's virtual desktop so that keyboard input and hot keys reach our windows without
# a window manager.
set -euo pipefail
prefix=${1:?prefix folder}
size=${TARVO_DESKTOP_SIZE:-1280x1024}
source "$(dirname "$0")/wine.sh"
tarvo_wine_env "$prefix" "${2:-win32}"
[ -f "$prefix/.tarvo-ready" ] && exit 0
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.tarvo-ready" ] && exit 0
tarvo_wine wineboot -i >/dev/null 2>&1
wineserver -w
fonts="$prefix/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp -f /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
cp -f /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$fonts/" 2>/dev/null || true
reg=$(mktemp --suffix=.reg)
cat >"$reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]
"Default"="$size"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]
"Tahoma"="wqy-microhei.ttc,WenQuanYi Micro Hei"
"Microsoft Sans Serif"="wqy-microhei.ttc,WenQuanYi Micro Hei"
"MS Shell Dlg"="wqy-microhei.ttc,WenQuanYi Micro Hei"
"MS Shell Dlg 2"="wqy-microhei.ttc,WenQuanYi Micro Hei"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]
"SimSun"="WenQuanYi Micro Hei"
"宋体"="WenQuanYi Micro Hei"
"NSimSun"="WenQuanYi Micro Hei"
REG
iconv -f UTF-8 -t GBK "$reg" >"$reg.gbk"
tarvo_wine regedit "$reg.gbk" >/dev/null 2>&1
wineserver -w
rm -f "$reg" "$reg.gbk"
touch "$prefix/.tarvo-ready"
