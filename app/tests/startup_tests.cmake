# Tests of the main window's creation (window_setup.cpp) and of the program's start-up.
#   window_setup_test   the skin operations in this process, with a skin library that records
#                       its calls (built as SkinH_EL.dll beside the test)
#   startup_test        the real tarvo.exe started from folders of its own, in the Wine prefix of
#                       the main window's tests (fixture.cmake)
set(window_setup_dir ${CMAKE_CURRENT_BINARY_DIR}/window_setup_test)
tarvo_def_file(skin_recorder_def ${PROJECT_SOURCE_DIR}/components/skin/tests/skin_recorder.def)
add_library(skin_recorder SHARED ${PROJECT_SOURCE_DIR}/components/skin/tests/skin_recorder.cpp ${skin_recorder_def})
target_include_directories(skin_recorder PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(skin_recorder PROPERTIES OUTPUT_NAME SkinH_EL PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${window_setup_dir})
tarvo_wine_test(window_setup_test window_setup_test.cpp LIBS tarvo_app tarvo_resources rt_test_support TIMEOUT 60)
set_target_properties(window_setup_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${window_setup_dir})
add_dependencies(window_setup_test skin_recorder)

include(${CMAKE_CURRENT_SOURCE_DIR}/fixture.cmake)
tarvo_main_window_test(startup_test startup_test.cpp LIBS sntp_responder TIMEOUT 180)
add_dependencies(startup_test tarvo dm_plugin skin_library register_probe_noentry)
target_compile_definitions(startup_test PRIVATE
  "TARVO_EXE=\"$<TARGET_FILE:tarvo>\""
  "DM_DLL=\"$<TARGET_FILE:dm_plugin>\""
  "SKIN_LIBRARY_DLL=\"$<TARGET_FILE:skin_library>\""
  "DLL_WITHOUT_SKIN_ENTRY=\"$<TARGET_FILE:register_probe_noentry>\"")

# The real start-up in this process (tarvo_fixture), beside the recording skin library.
tarvo_main_window_test(startup_skin_test startup_skin_test.cpp TIMEOUT 60)
set_target_properties(startup_skin_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${window_setup_dir})
add_dependencies(startup_skin_test skin_recorder)
