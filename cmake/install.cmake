# cmake --install BUILD --prefix DIR: the programs in DIR/bin, the
# configuration folder in DIR/share/quil/conf (where the programs find it from
# their own path), the desktop entry, the icon, the song type for
# shared-mime-info and the manual pages.
include(GNUInstallDirs)

install(TARGETS quil2 quil2-script rcptomid midtorcp rcptowav mkdfb
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The build tree's copy, with the generated font, glyph and binary
# definition files beside the shipped ones.
install(DIRECTORY ${QUIL_DATA_DIR}/conf DESTINATION ${CMAKE_INSTALL_DATADIR}/quil)

set(QUIL_DESKTOP ${CMAKE_SOURCE_DIR}/data/desktop)
install(FILES ${QUIL_DESKTOP}/quil2.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUIL_DESKTOP}/quil2.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${QUIL_DESKTOP}/quil2-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME quil2.xml)

set(QUIL_VERSION ${PROJECT_VERSION})
set(QUIL_DATADIR ${CMAKE_INSTALL_FULL_DATADIR})
file(GLOB QUIL_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/man/*.1)
foreach(page ${QUIL_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  configure_file(${page} ${CMAKE_BINARY_DIR}/man/${name} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${name} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
