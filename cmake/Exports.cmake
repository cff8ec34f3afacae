# The .def files of our DLLs name each stdcall entry with its 32-bit decoration, the "@" and the
# bytes of its arguments: "DllGetClassObject = DllGetClassObject@12" exports the undecorated name.
# A 64-bit build decorates nothing, so there the file is used with every "@bytes" dropped, and the
# linker finds each entry by its own name.
#   tarvo_def_file(<variable> <file.def>)   sets <variable> to the .def file for this build
function(tarvo_def_file variable def)
  get_filename_component(def ${def} ABSOLUTE)
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(${variable} ${def} PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name ${def} NAME)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${def})
  string(REPLACE "/" "_" relative ${relative})
  set(undecorated ${PROJECT_BINARY_DIR}/def64/${relative})
  file(READ ${def} text)
  string(REGEX REPLACE "([A-Za-z_][A-Za-z0-9_]*)@[0-9]+" "\\1" text "${text}")
  file(GENERATE OUTPUT ${undecorated} CONTENT "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  set(${variable} ${undecorated} PARENT_SCOPE)
endfunction()
