# House ads for the local ad network: content/ads/units/<unit>.json are the
# network's answers per ad unit, content/ads/creatives/*.svg their pictures,
# rendered with rsvg-convert. Both go to ${CMAKE_BINARY_DIR}/song-server/ads/,
# which scripts/song-server (and the tests' server) serve at "/ads".
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ADS_OUT ${CMAKE_BINARY_DIR}/song-server/ads)
file(GLOB AD_UNITS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ads/units/*.json)
file(GLOB AD_CREATIVES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ads/creatives/*.svg)
foreach(unit ${AD_UNITS})
  get_filename_component(name ${unit} NAME)
  set(out ${ADS_OUT}/units/${name})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${unit} ${out}
    DEPENDS ${unit}
    VERBATIM)
  list(APPEND CONTENT_OUTPUTS ${out})
endforeach()
foreach(svg ${AD_CREATIVES})
  get_filename_component(name ${svg} NAME_WE)
  set(png ${ADS_OUT}/creatives/${name}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ADS_OUT}/creatives
    COMMAND ${RSVG_CONVERT} --format=png --output=${png} ${svg}
    DEPENDS ${svg}
    COMMENT "Rendering house ad ${name}"
    VERBATIM)
  list(APPEND CONTENT_OUTPUTS ${png})
endforeach()
