# Cross toolchain for Windows with mingw-w64 (posix thread model for std::thread and friends), shared
# by the two toolchain files, which set CMAKE_SYSTEM_PROCESSOR, TARVO_MINGW_TRIPLE, TARVO_WINE_LOADER
# and TARVO_WINEARCH first. Targets run through that Wine loader when CMake or CTest executes them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${TARVO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVO_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${TARVO_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${TARVO_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# libjpeg-turbo and libpng, cross-built by scripts/setup into a sysroot of this architecture.
if(NOT MINGW_DEPS_ROOT)
  get_filename_component(MINGW_DEPS_ROOT "${CMAKE_CURRENT_LIST_DIR}/../.cache/sysroot-${CMAKE_SYSTEM_PROCESSOR}"
                         ABSOLUTE)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${TARVO_MINGW_TRIPLE} ${MINGW_DEPS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR env WINELOADER=${TARVO_WINE_LOADER} ${TARVO_WINE_LOADER})
