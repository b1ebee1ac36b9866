# cmake --install: the native program, its data file, ZORVA.COM with a DOSBox configuration beside
# it, the desktop entry and its icon, the manual page, and the README with the licences.
include(GNUInstallDirs)
set(ZORVA_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/zorva)

install(TARGETS zorva RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/zorva.dat DESTINATION ${ZORVA_SHARE_DIR})
if(TARGET zorva_com)
  get_target_property(zorva_com_file zorva_com ZORVA_COM)
  install(FILES ${zorva_com_file} ${PROJECT_SOURCE_DIR}/dist/dosbox.conf
          DESTINATION ${ZORVA_SHARE_DIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/dist/zorva.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZORVA_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${PROJECT_SOURCE_DIR}/dist/zorva.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/NOTICES DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/licenses/GPL-2 DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses)
