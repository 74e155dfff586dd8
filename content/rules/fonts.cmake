# The UI font: DejaVu Sans from the system's fonts (Debian package
# fonts-dejavu-core), copied into the resources as Fonts/DejaVuSans.ttf.
set(font_dirs)
foreach(prefix ${CMAKE_SYSTEM_PREFIX_PATH})
  list(APPEND font_dirs ${prefix}/share/fonts/truetype/dejavu ${prefix}/share/fonts/TTF)
endforeach()
find_file(PULSETRACK_UI_FONT DejaVuSans.ttf PATHS ${font_dirs} NO_DEFAULT_PATH REQUIRED)
set(font_out ${PULSETRACK_CONTENT_DIR}/resources/Fonts/DejaVuSans.ttf)
add_custom_command(
  OUTPUT ${font_out}
  COMMAND ${CMAKE_COMMAND} -E copy ${PULSETRACK_UI_FONT} ${font_out}
  DEPENDS ${PULSETRACK_UI_FONT}
  COMMENT "Copying the UI font"
  VERBATIM)
list(APPEND CONTENT_OUTPUTS ${font_out})
