# The COM server dm.dll (Windows build only). Its type library is made with widl from dm.idl and
# embedded as resource TYPELIB 1; its exports come from dm.def with undecorated names.

set(DM_TLB ${CMAKE_CURRENT_BINARY_DIR}/dm.tlb)
add_custom_command(OUTPUT ${DM_TLB}
  COMMAND ${TARVO_WIDL} ${TARVO_WIDL_TARGET} -L ${TARVO_STDOLE2_DIR} -t -o ${DM_TLB} ${CMAKE_CURRENT_SOURCE_DIR}/dm.idl
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dm.idl
  COMMENT "widl: dm.tlb")
configure_file(dm.rc.in ${CMAKE_CURRENT_BINARY_DIR}/dm.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/dm.rc PROPERTIES OBJECT_DEPENDS ${DM_TLB})

# The bound window and the screen capture: also measured on their own (bench/find_pic_bench.cpp).
add_library(dm_binding STATIC binding.cpp)
target_include_directories(dm_binding PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dm_binding PUBLIC gdi32 user32)

tarvo_def_file(dm_def dm.def)
add_library(dm_plugin SHARED
  server.cpp dmsoft.cpp net_time.cpp
  ${dm_def} ${CMAKE_CURRENT_BINARY_DIR}/dm.rc)
set_target_properties(dm_plugin PROPERTIES
  OUTPUT_NAME dm
  PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(dm_plugin PRIVATE dm_binding plugin_match plugin_sntp oleaut32 ole32 uuid shlwapi ws2_32 gdi32
  user32)
# The program carries the file: leave its debugging information out except in debug builds.
target_link_options(dm_plugin PRIVATE $<$<NOT:$<CONFIG:Debug>>:-s>)

# Test support: a local SNTP server serving a time that the test sets.
add_library(sntp_responder STATIC tests/sntp_responder.cpp)
target_include_directories(sntp_responder PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(sntp_responder PUBLIC plugin_sntp ws2_32)

# Where the tests find dm.dll, relative to the build folder that they run in.
file(RELATIVE_PATH DM_DLL_FROM_BUILD ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/dm.dll)
file(TO_NATIVE_PATH "${DM_DLL_FROM_BUILD}" DM_DLL_FROM_BUILD)
string(REPLACE "/" "\\\\" DM_DLL_FROM_BUILD "${DM_DLL_FROM_BUILD}")

add_library(plugin_test_support STATIC tests/plugin_client.cpp tests/target_window.cpp)
target_include_directories(plugin_test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(plugin_test_support PUBLIC "DM_DLL_FROM_BUILD=\"${DM_DLL_FROM_BUILD}\"")
target_link_libraries(plugin_test_support PUBLIC plugin_match gtest oleaut32 ole32 uuid gdi32 user32)
add_dependencies(plugin_test_support dm_plugin)

tarvo_wine_test(plugin_com_test tests/plugin_com_test.cpp LIBS plugin_test_support sntp_responder TIMEOUT 120)
tarvo_wine_test(plugin_input_test tests/plugin_input_test.cpp LIBS plugin_test_support rt_test_support TIMEOUT 120
                DESKTOP)
