# Test helpers shared by every folder.
#
# tarvo_native_test(name sources... LIBS libs...)   a GoogleTest executable of the native build
# tarvo_wine_test(name sources... LIBS libs... [TIMEOUT s] [DESKTOP])
#                                                   a GoogleTest executable run under Wine on Xvfb
# DESKTOP: the test uses real input (pointer, keyboard, foreground window, hot keys); such tests
# of one Wine prefix never run at the same time as one another.
# Every test that needs Wine has the label "wine": `ctest -LE wine` runs the Windows build's other
# tests, where Wine cannot run that build.
#
# Wine tests get the build's own prefix (created by the wineprefix fixture) of the build's
# architecture, Wine's loader of that architecture (cmake/mingw-*.cmake), the GBK locale and no
# Wine debug noise. DISPLAY comes from the caller (scripts/test starts a private Xvfb).

function(tarvo_native_test name)
  if(TARVO_WINDOWS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

set(TARVO_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(TARVO_WINE_ENV
  WINEPREFIX=${TARVO_WINEPREFIX}
  WINEARCH=${TARVO_WINEARCH}
  WINELOADER=${TARVO_WINE_LOADER}
  LC_ALL=zh_CN.UTF-8
  WINEDEBUG=-all
  "WINEDLLOVERRIDES=mscoree,mshtml=d"
  TARVO_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts)

function(tarvo_wine_test name)
  if(NOT TARVO_WINDOWS)
    return()
  endif()
  cmake_parse_arguments(T "DESKTOP" "TIMEOUT" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gtest_main)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${TARVO_WINE_ENV}"
    FIXTURES_REQUIRED wineprefix
    LABELS wine
    TIMEOUT ${T_TIMEOUT})
  if(T_DESKTOP)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK desktop)
  endif()
endfunction()

if(TARVO_WINDOWS AND NOT TARVO_WINEPREFIX_FIXTURE)
  set(TARVO_WINEPREFIX_FIXTURE ON)
  add_test(NAME wineprefix
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/lib/wineprefix.sh ${TARVO_WINEPREFIX} ${TARVO_WINEARCH})
  set_tests_properties(wineprefix PROPERTIES FIXTURES_SETUP wineprefix LABELS wine TIMEOUT 300)
endif()
