# Tests of the plugin set-up (setup.h), with two small DLLs to register: one whose DllRegisterServer
# counts its calls, one without that entry.
set(register_probe_dir ${CMAKE_CURRENT_BINARY_DIR}/register_probes)
tarvo_def_file(register_probe_def tests/register_probe.def)
add_library(register_probe SHARED tests/register_probe.cpp ${register_probe_def})
target_compile_definitions(register_probe PRIVATE REGISTER_PROBE_ENTRY)
add_library(register_probe_noentry SHARED tests/register_probe.cpp)
set_target_properties(register_probe register_probe_noentry PROPERTIES
  PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${register_probe_dir})

tarvo_wine_test(plugin_setup_test tests/setup_test.cpp LIBS tarvo_app rt_test_support TIMEOUT 60)
add_dependencies(plugin_setup_test register_probe register_probe_noentry)
target_compile_definitions(plugin_setup_test PRIVATE
  "REGISTER_PROBE_DLL=\"$<TARGET_FILE:register_probe>\""
  "REGISTER_PROBE_NOENTRY_DLL=\"$<TARGET_FILE:register_probe_noentry>\"")

# The set-up's calls against the test plugin server registered as "dm.dmsoft": in the Wine prefix of
# the main window's tests (whose start-up registers "dm.dmsoft" too), in a folder of its own, the
# program directory, where the test puts the counting probe as "dm.dll".
include(${PROJECT_SOURCE_DIR}/app/tests/fixture.cmake)
tarvo_main_window_test(plugin_setup_calls_test tests/setup_calls_test.cpp LIBS steps_run_test_support TIMEOUT 60)
if(TARGET plugin_setup_calls_test)
  set_target_properties(plugin_setup_calls_test PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/setup_calls_test)
  add_dependencies(plugin_setup_calls_test register_probe)
  target_compile_definitions(plugin_setup_calls_test PRIVATE "REGISTER_PROBE_DLL=\"$<TARGET_FILE:register_probe>\"")
endif()
