# The user glyph file quil2.fon, compiled by tools/mkglyphs from the text-art
# sources in data/glyphs/ into the installed configuration folder.
file(GLOB QUIL_GLYPH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/glyphs/*.glyphs)
set(QUIL_GLYPH_FILE ${QUIL_DATA_DIR}/conf/quil2.fon)
add_custom_command(OUTPUT ${QUIL_GLYPH_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUIL_DATA_DIR}/conf
  COMMAND mkglyphs ${QUIL_GLYPH_FILE} ${QUIL_GLYPH_SOURCES}
  DEPENDS mkglyphs ${QUIL_GLYPH_SOURCES}
  COMMENT "Compiling the user glyphs quil2.fon")
add_custom_target(quil_glyphs DEPENDS ${QUIL_GLYPH_FILE})
add_dependencies(quil_data quil_glyphs)
