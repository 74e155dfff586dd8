# Remote songs for development and tests: each recipe content/songs/<id>.sox
# (a sox synth effect chain, one per line) is rendered to a short WAV and
# encoded with LAME into ${CMAKE_BINARY_DIR}/song-server/quavira/<id>.mp3,
# the folder scripts/song-server serves.
find_program(SOX_EXECUTABLE sox)
find_program(LAME_EXECUTABLE lame)
file(GLOB SONG_RECIPES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/songs/*.sox)
if(SOX_EXECUTABLE AND LAME_EXECUTABLE)
  foreach(recipe ${SONG_RECIPES})
    get_filename_component(id ${recipe} NAME_WE)
    set(wav ${CMAKE_BINARY_DIR}/song-server/wav/${id}.wav)
    set(mp3 ${CMAKE_BINARY_DIR}/song-server/quavira/${id}.mp3)
    file(STRINGS ${recipe} recipe_lines REGEX "^[^#]")
    string(JOIN " " recipe_chain ${recipe_lines})
    separate_arguments(recipe_effects UNIX_COMMAND "${recipe_chain}")
    add_custom_command(
      OUTPUT ${mp3}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/song-server/wav ${CMAKE_BINARY_DIR}/song-server/quavira
      COMMAND ${SOX_EXECUTABLE} -D -n -r 44100 -c 2 -b 16 ${wav} ${recipe_effects} norm -3
      COMMAND ${LAME_EXECUTABLE} --quiet --noreplaygain -b 128 ${wav} ${mp3}
      DEPENDS ${recipe}
      COMMENT "Encoding remote song ${id}")
    list(APPEND CONTENT_OUTPUTS ${mp3})
  endforeach()
endif()
