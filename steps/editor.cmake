# Step list and editor, scheme files, file dialogs and path helpers.
# steps_scheme_format: the scheme file's text (portable, both builds).
add_library(steps_scheme_format STATIC scheme_format.cpp)
target_link_libraries(steps_scheme_format PUBLIC rt_text)
target_include_directories(steps_scheme_format PUBLIC ${PROJECT_SOURCE_DIR})

tarvo_native_test(scheme_format_test tests/scheme_format_test.cpp LIBS steps_scheme_format)
