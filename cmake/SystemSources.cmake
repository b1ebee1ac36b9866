# The system folders: the same sources go into the native program and into ZORVA.COM.
file(GLOB ZORVA_SYSTEM_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/services/*.cpp
     ${PROJECT_SOURCE_DIR}/control/*.cpp
     ${PROJECT_SOURCE_DIR}/sound/*.cpp
     ${PROJECT_SOURCE_DIR}/video/*.cpp
     ${PROJECT_SOURCE_DIR}/scenes/*.cpp)
