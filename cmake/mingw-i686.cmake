# 32-bit Windows (the program that users get): i686-w64-mingw32, run by Wine's 32-bit loader.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TARVO_MINGW_TRIPLE i686-w64-mingw32)
set(TARVO_WINE_LOADER /usr/lib/wine/wine)
set(TARVO_WINEARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
