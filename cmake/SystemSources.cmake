# The system folders: the same sources go into the native program, into ZORVA.COM and into the
# web page (whose CMake project, web/, includes this file too).
get_filename_component(zorva_system_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
file(GLOB ZORVA_SYSTEM_SOURCES CONFIGURE_DEPENDS
     ${zorva_system_root}/services/*.cpp
     ${zorva_system_root}/control/*.cpp
     ${zorva_system_root}/sound/*.cpp
     ${zorva_system_root}/video/*.cpp
     ${zorva_system_root}/scenes/*.cpp)
