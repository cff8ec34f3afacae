# Wine tests of the real main window (tarvo_fixture), from any folder:
#   include(${PROJECT_SOURCE_DIR}/app/tests/fixture.cmake)
#   tarvo_main_window_test(name sources... [LIBS more libraries...] [TIMEOUT s])
# The program's real start-up registers the plugin for the user and holds the hot key Ctrl+Y. So
# these tests run in a Wine prefix of their own (made as the build's prefix is), away from the tests
# of the plugin's registration, and hold that prefix's desktop (as DESKTOP tests do), one at a time.
# The prefix's virtual desktop is on an X display of its own, TARVO_APP_DISPLAY when set (scripts/test
# starts it; scripts/lib/on-display.sh): on the other prefix's display, whichever desktop was on top
# would take the real input of the other prefix's tests.
include_guard(GLOBAL)

set(TARVO_APP_WINEPREFIX ${CMAKE_BINARY_DIR}/app-wineprefix CACHE INTERNAL "Wine prefix of the main window's tests")

function(tarvo_main_window_test name)
  if(NOT TARVO_WINDOWS)
    return()
  endif()
  cmake_parse_arguments(T "DESKTOP" "TIMEOUT" "LIBS" ${ARGN})
  set(options DESKTOP)
  if(T_TIMEOUT)
    list(APPEND options TIMEOUT ${T_TIMEOUT})
  endif()
  tarvo_wine_test(${name} ${T_UNPARSED_ARGUMENTS} LIBS tarvo_fixture ${T_LIBS} ${options})
  set(on_app_display bash ${PROJECT_SOURCE_DIR}/scripts/lib/on-display.sh TARVO_APP_DISPLAY)
  get_target_property(emulator ${name} CROSSCOMPILING_EMULATOR)
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${on_app_display} ${emulator})

  get_property(prefix_test_defined GLOBAL PROPERTY TARVO_APP_WINEPREFIX_TEST)
  if(NOT prefix_test_defined)
    set_property(GLOBAL PROPERTY TARVO_APP_WINEPREFIX_TEST ON)
    add_test(NAME app_wineprefix COMMAND ${on_app_display}
             bash ${PROJECT_SOURCE_DIR}/scripts/lib/wineprefix.sh ${TARVO_APP_WINEPREFIX} ${TARVO_WINEARCH})
    set_tests_properties(app_wineprefix PROPERTIES FIXTURES_SETUP app_wineprefix LABELS wine TIMEOUT 300)
  endif()
  string(REPLACE "WINEPREFIX=${TARVO_WINEPREFIX}" "WINEPREFIX=${TARVO_APP_WINEPREFIX}" environment
         "${TARVO_WINE_ENV}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" FIXTURES_REQUIRED "wineprefix;app_wineprefix"
                       RESOURCE_LOCK app_desktop)
endfunction()
