# 64-bit Windows: x86_64-w64-mingw32, run by Wine's 64-bit loader (named directly: /usr/bin/wine
# takes the 32-bit loader whenever that is installed, even where it cannot run).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TARVO_MINGW_TRIPLE x86_64-w64-mingw32)
set(TARVO_WINE_LOADER /usr/lib/wine/wine64)
set(TARVO_WINEARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
