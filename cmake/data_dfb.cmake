# The binary form quil2.dfb of the shipped definition file quil2.def, written
# by tools/mkdfb into the installed configuration folder (never committed).
set(QUIL_DFB_SOURCE ${CMAKE_SOURCE_DIR}/data/conf/quil2.def)
set(QUIL_DFB_FILE ${QUIL_DATA_DIR}/conf/quil2.dfb)
add_custom_command(OUTPUT ${QUIL_DFB_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUIL_DATA_DIR}/conf
  COMMAND mkdfb ${QUIL_DFB_SOURCE} ${QUIL_DFB_FILE}
  DEPENDS mkdfb ${QUIL_DFB_SOURCE}
  COMMENT "Compiling the binary definition file quil2.dfb")
add_custom_target(quil_dfb DEPENDS ${QUIL_DFB_FILE})
add_dependencies(quil_data quil_dfb)
