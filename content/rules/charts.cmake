# The chart asset: every chart file content/charts/<song id>.csv is checked
# and packed by ptool into the resource Configs/SongConfig. A chart that does
# not read, has no entries, goes back in time or repeats a song id fails the
# build with its file, line and reason.
file(GLOB CHART_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/charts/*.csv)
set(chart_asset ${PULSETRACK_CONTENT_DIR}/resources/Configs/SongConfig.json)
add_custom_command(
  OUTPUT ${chart_asset}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PULSETRACK_CONTENT_DIR}/resources/Configs
  COMMAND $<TARGET_FILE:ptool> chart pack ${chart_asset} ${CHART_FILES}
  DEPENDS ptool ${CHART_FILES}
  COMMENT "Packing the charts"
  VERBATIM)
list(APPEND CONTENT_OUTPUTS ${chart_asset})
