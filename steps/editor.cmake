# Step list and editor, scheme files, file dialogs and path helpers.
# steps_scheme_format: the scheme file's text (portable, both builds).
add_library(steps_scheme_format STATIC scheme_format.cpp)
target_link_libraries(steps_scheme_format PUBLIC rt_text)
target_include_directories(steps_scheme_format PUBLIC ${PROJECT_SOURCE_DIR})

tarvo_native_test(scheme_format_test tests/scheme_format_test.cpp LIBS steps_scheme_format)

if(NOT TARVO_WINDOWS)
  return()
endif()

# steps_file_dialogs: the file dialogs and path helpers, and the whole-file helpers.
# steps_editor: the handlers of the step editor and of the scheme files.
add_library(steps_file_dialogs STATIC file_dialogs.cpp editor_files.cpp)
target_link_libraries(steps_file_dialogs PUBLIC rt_forms)

# The handlers use the program-wide variables of app/globals.cpp, which the program links.
if(TARGET plugin_class)
  add_library(steps_editor STATIC step_editor.cpp scheme_file.cpp)
  target_link_libraries(steps_editor PUBLIC steps_file_dialogs steps_scheme_format plugin_class)
endif()

# Helpers of the editor's Wine tests: real files, and a thread that drives modal dialogs.
add_library(steps_editor_test_support STATIC tests/dialog_driver.cpp tests/test_files.cpp)
target_include_directories(steps_editor_test_support PUBLIC ${PROJECT_SOURCE_DIR})

tarvo_wine_test(dialog_test tests/dialog_test.cpp LIBS steps_file_dialogs steps_editor_test_support DESKTOP
                TIMEOUT 120)

# The handlers on the real main window: the fixture brings the program's code, linked directly.
include(${PROJECT_SOURCE_DIR}/app/tests/fixture.cmake)
tarvo_main_window_test(editor_test tests/editor_test.cpp tests/editor_window.cpp
                       LIBS steps_editor_test_support plugin_test_client TIMEOUT 120)
tarvo_main_window_test(scheme_test tests/scheme_test.cpp tests/editor_window.cpp
                       LIBS steps_editor_test_support TIMEOUT 120)

# The step list's long paths (打开, 添加, the rows of 保存) on the real main window, beside a bare
# list view; runs under Wine (scripts/bench), not a test.
if(TARVO_BENCH)
  find_package(benchmark CONFIG REQUIRED)
  add_executable(list_bench tests/list_bench.cpp)
  target_link_libraries(list_bench PRIVATE tarvo_fixture benchmark::benchmark)
endif()
