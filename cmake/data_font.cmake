# The screen font fontdata.bin, generated from Debian's unifont package by
# tools/mkfont into the installed configuration folder (never committed).
set(QUIL_UNIFONT_HEX /usr/share/unifont/unifont_jp.hex CACHE FILEPATH "Unifont .hex file of the screen font")
if(EXISTS ${QUIL_UNIFONT_HEX})
  set(QUIL_FONT_FILE ${QUIL_DATA_DIR}/conf/fontdata.bin)
  add_custom_command(OUTPUT ${QUIL_FONT_FILE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUIL_DATA_DIR}/conf
    COMMAND mkfont ${QUIL_UNIFONT_HEX} ${QUIL_FONT_FILE}
    DEPENDS mkfont ${QUIL_UNIFONT_HEX}
    COMMENT "Generating the screen font fontdata.bin")
  add_custom_target(quil_font DEPENDS ${QUIL_FONT_FILE})
  add_dependencies(quil_data quil_font)
else()
  message(WARNING "${QUIL_UNIFONT_HEX} not found (Debian package unifont): the screen font is not built")
endif()
