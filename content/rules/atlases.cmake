# Sprite atlases: every folder content/sprites/<atlas>/ of SVG files becomes
# the resource Atlas/<atlas> (a PNG and its JSON description). Each SVG is
# rendered at its own size with rsvg-convert, then atlaspack packs them.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
file(GLOB ATLAS_DIRS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sprites/*)
foreach(atlas_dir ${ATLAS_DIRS})
  if(NOT IS_DIRECTORY ${atlas_dir})
    continue()
  endif()
  get_filename_component(atlas ${atlas_dir} NAME)
  file(GLOB atlas_svgs CONFIGURE_DEPENDS ${atlas_dir}/*.svg)
  set(atlas_pngs)
  foreach(svg ${atlas_svgs})
    get_filename_component(sprite ${svg} NAME_WE)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/sprites/${atlas}/${sprite}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/sprites/${atlas}
      COMMAND ${RSVG_CONVERT} --format=png --output=${png} ${svg}
      DEPENDS ${svg}
      VERBATIM)
    list(APPEND atlas_pngs ${png})
  endforeach()
  set(atlas_png ${PULSETRACK_CONTENT_DIR}/resources/Atlas/${atlas}.png)
  set(atlas_json ${PULSETRACK_CONTENT_DIR}/resources/Atlas/${atlas}.json)
  add_custom_command(
    OUTPUT ${atlas_png} ${atlas_json}
    COMMAND $<TARGET_FILE:atlaspack> ${atlas_png} ${atlas_json} ${atlas_pngs}
    DEPENDS atlaspack ${atlas_pngs}
    COMMENT "Packing sprite atlas ${atlas}"
    VERBATIM)
  list(APPEND CONTENT_OUTPUTS ${atlas_png} ${atlas_json})
endforeach()
