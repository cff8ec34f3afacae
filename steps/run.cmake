# The run, run control and the stop hot key.
#   steps_run_core  portable: the run's steps against a host, and the pause/resume/stop control
#   steps_run       Windows: StartRun, the worker thread, the four control handlers, EndRunForExit
add_library(steps_run_core STATIC run_engine.cpp run_control.cpp)
target_include_directories(steps_run_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(steps_run_core PUBLIC rt_text)

find_package(Threads REQUIRED)
tarvo_native_test(run_engine_test tests/run_engine_test.cpp LIBS steps_run_core)
tarvo_native_test(run_control_test tests/run_control_test.cpp LIBS steps_run_core Threads::Threads)

if(NOT TARVO_WINDOWS)
  return()
endif()

# The handlers call the program-wide variables of app/globals.cpp; the program links both.
add_library(steps_run STATIC run.cpp)
target_link_libraries(steps_run PUBLIC steps_run_core rt_forms plugin_class)

# Wine tests on the real main window (app/tests/main_window_fixture.h) with the test plugin server
# as the Plugin object; the hot key test types Ctrl+Y for real; the exit test runs the program.
add_library(steps_run_test_support STATIC tests/run_window.cpp)
target_link_libraries(steps_run_test_support PUBLIC rt_test_support plugin_test_client gtest)
tarvo_wine_test(run_window_test tests/run_window_test.cpp LIBS tarvo_fixture steps_run_test_support TIMEOUT 120)
tarvo_wine_test(run_hotkey_test tests/run_hotkey_test.cpp LIBS tarvo_fixture steps_run_test_support DESKTOP
                TIMEOUT 150)
tarvo_wine_test(run_stress_test tests/run_stress_test.cpp LIBS tarvo_fixture steps_run_test_support TIMEOUT 90)
tarvo_wine_test(run_exit_test tests/run_exit_test.cpp LIBS tarvo_fixture TIMEOUT 120)

# The pace of a long run on the real main window with the real carried plugin, beside the plugin's
# own move and click; runs under Wine (scripts/bench), not a test.
if(TARVO_BENCH)
  find_package(benchmark CONFIG REQUIRED)
  add_executable(run_pace_bench tests/run_pace_bench.cpp)
  target_link_libraries(run_pace_bench PRIVATE tarvo_fixture benchmark::benchmark)
endif()
