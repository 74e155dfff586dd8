# Sound effects: each recipe content/sounds/<name>.sox is a sox effect chain
# that synthesises the sound; the build renders it to
# resources/Audio/<name>.wav as 16-bit mono at 44.1 kHz, normalised to -1 dBFS.
#
# Included by content/CMakeLists.txt it adds the build rules; run with
# `cmake -P` it renders one recipe (SOX, RECIPE and OUT given with -D).
if(CMAKE_SCRIPT_MODE_FILE)
  file(STRINGS ${RECIPE} lines)
  set(chain "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(APPEND chain " ${line}")
  endforeach()
  separate_arguments(effects UNIX_COMMAND "${chain}")
  get_filename_component(folder ${OUT} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  # No dither and no resampling: the same recipe always gives the same bytes.
  execute_process(
    COMMAND ${SOX} -D -r 44100 -n -r 44100 -c 1 -b 16 ${OUT} ${effects} norm -1
    RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    file(REMOVE ${OUT})
    message(FATAL_ERROR "sound recipe ${RECIPE} failed: ${error}")
  endif()
  return()
endif()

find_program(PULSETRACK_SOX sox REQUIRED)
file(GLOB SOUND_RECIPES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sounds/*.sox)
foreach(recipe ${SOUND_RECIPES})
  get_filename_component(name ${recipe} NAME_WE)
  set(out ${RESOURCES_OUT}/Audio/${name}.wav)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DSOX=${PULSETRACK_SOX} -DRECIPE=${recipe} -DOUT=${out} -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${recipe} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Sound ${name}")
  list(APPEND CONTENT_OUTPUTS ${out})
endforeach()
