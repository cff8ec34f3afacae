# The components that the program carries inside its own file, as language-neutral RCDATA
# resources of tarvo_resources (identifiers in carried.h): the plugin dm.dll, the skin library
# SkinH_EL.dll, the 87 skins of the skin set, the start picture and the target cursor. The .rc is
# written into the build folder with the paths of the built files and is compiled again whenever
# one of them changes.
if(NOT TARVO_WINDOWS)
  return()
endif()

set(carried_header ${CMAKE_CURRENT_LIST_DIR}/carried.h)
file(STRINGS ${carried_header} skin_base_line REGEX "#define IDR_SKIN_BASE ")
string(REGEX MATCH "IDR_SKIN_BASE ([0-9]+)" _ "${skin_base_line}")
set(skin_base ${CMAKE_MATCH_1})
file(STRINGS ${carried_header} skin_count_line REGEX "#define CARRIED_SKIN_COUNT ")
string(REGEX MATCH "CARRIED_SKIN_COUNT ([0-9]+)" _ "${skin_count_line}")
set(skin_count ${CMAKE_MATCH_1})

set(start_picture ${CMAKE_CURRENT_LIST_DIR}/start_picture.jpg)
set(target_cursor ${CMAKE_CURRENT_LIST_DIR}/target.cur)
set(carried_lines
  "// Components carried inside the program. Written by resources/carried.cmake."
  "#include \"carried.h\""
  "LANGUAGE 0, 0"
  "IDR_START_PICTURE RCDATA \"${start_picture}\""
  "IDR_TARGET_CURSOR RCDATA \"${target_cursor}\"")
set(carried_files ${carried_header} ${start_picture} ${target_cursor})
# The DLL that a component's target writes (its output folder is set): OBJECT_DEPENDS takes no
# generator expressions.
function(carried_dll_path target out)
  get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(${out} ${folder}/${name}.dll PARENT_SCOPE)
endfunction()
foreach(component dm_plugin:IDR_PLUGIN_IMAGE skin_library:IDR_SKIN_LIBRARY)
  string(REPLACE ":" ";" parts ${component})
  list(GET parts 0 component_target)
  list(GET parts 1 component_id)
  if(TARGET ${component_target})
    carried_dll_path(${component_target} dll)
    list(APPEND carried_lines "${component_id} RCDATA \"${dll}\"")
    list(APPEND carried_files ${dll})
    add_dependencies(tarvo_resources ${component_target})
  endif()
endforeach()
if(TARGET skin_set)
  foreach(number RANGE 1 ${skin_count})
    math(EXPR id "${skin_base} + ${number}")
    list(APPEND carried_lines "${id} RCDATA \"${TARVO_SKIN_SET_DIR}/skin_${number}.she\"")
    list(APPEND carried_files ${TARVO_SKIN_SET_DIR}/skin_${number}.she)
  endforeach()
  add_dependencies(tarvo_resources skin_set)
endif()
list(JOIN carried_lines "\n" carried_text)
set(carried_rc ${CMAKE_CURRENT_BINARY_DIR}/carried.rc)
file(GENERATE OUTPUT ${carried_rc} CONTENT "${carried_text}\n")

target_sources(tarvo_resources PRIVATE ${carried_rc})
set_source_files_properties(${carried_rc} PROPERTIES OBJECT_DEPENDS "${carried_files}")
