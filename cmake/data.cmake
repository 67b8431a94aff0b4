# Copies data/conf into the build tree's share/quil folder, which the programs
# use as their installed configuration folder.
file(GLOB_RECURSE QUIL_CONF_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/conf/*)
set(QUIL_CONF_STAMPS)
foreach(f ${QUIL_CONF_FILES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/data/conf ${f})
  add_custom_command(OUTPUT ${QUIL_DATA_DIR}/conf/${rel}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${QUIL_DATA_DIR}/conf/${rel}
    DEPENDS ${f})
  list(APPEND QUIL_CONF_STAMPS ${QUIL_DATA_DIR}/conf/${rel})
endforeach()
add_custom_target(quil_data ALL DEPENDS ${QUIL_CONF_STAMPS})
