# The system folders: the same sources go into the native program, into ZORVA.COM and into the
# web page (whose CMake project, web/, includes this file too).
get_filename_component(zorva_system_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
file(GLOB ZORVA_SYSTEM_SOURCES CONFIGURE_DEPENDS
     ${zorva_system_root}/services/*.cpp
     ${zorva_system_root}/control/*.cpp
     ${zorva_system_root}/sound/*.cpp
     ${zorva_system_root}/video/*.cpp
     ${zorva_system_root}/scenes/*.cpp)
# The invitation text, made from content/invitation.txt by zorva-build (the custom target
# zorva-writer-text of tools/CMakeLists.txt) into the build tree, where scenes/writer_text.cpp
# includes it. Every target that compiles the system sources, wherever it is defined, waits for
# it: once every folder is read, each target that lists it gets the dependency. A project that
# takes the text from another build (the web page's) names that build's folder first.
if(NOT DEFINED ZORVA_GENERATED_DIR)
  set(ZORVA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
endif()
set(ZORVA_WRITER_TEXT ${ZORVA_GENERATED_DIR}/scenes/writer_text_bytes.inc)
list(APPEND ZORVA_SYSTEM_SOURCES ${ZORVA_WRITER_TEXT})
include_directories(${ZORVA_GENERATED_DIR})

function(zorva_wait_for_writer_text dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_property(sources TARGET ${target} PROPERTY SOURCES)
    if(ZORVA_WRITER_TEXT IN_LIST sources AND TARGET zorva-writer-text)
      add_dependencies(${target} zorva-writer-text)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    zorva_wait_for_writer_text(${subdirectory})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zorva_wait_for_writer_text
               ${CMAKE_SOURCE_DIR})
