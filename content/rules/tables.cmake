# The six config tables: each sheet exported as CSV under content/tables/ is
# built by ptool into the packaged table file Configs/<sheet>.bytes.
foreach(sheet song player scene color scenecolor shop)
  set(table_out ${PULSETRACK_CONTENT_DIR}/packaged/Configs/${sheet}.bytes)
  add_custom_command(
    OUTPUT ${table_out}
    COMMAND $<TARGET_FILE:ptool> table build ${sheet} ${CMAKE_CURRENT_SOURCE_DIR}/tables/${sheet}.csv ${table_out}
    DEPENDS ptool ${CMAKE_CURRENT_SOURCE_DIR}/tables/${sheet}.csv
    COMMENT "Building table ${sheet}"
    VERBATIM)
  list(APPEND CONTENT_OUTPUTS ${table_out})
endforeach()
