# Songs: each score content/songs/<id>.score (our score format, docs/songs.md)
# is written as a MIDI file by tools/songwriter, rendered by FluidSynth with a
# General MIDI sound font, cut and freed of DC by sox, mastered to one
# loudness by ffmpeg and encoded by LAME; a song whose MP3 is outside the
# loudness limits stops the build. Songs the song
# table marks inLocal=1 go into the packaged data's Song/<id>.mp3; the others
# into ${CMAKE_BINARY_DIR}/song-server/quavira/<id>.mp3, the folder
# scripts/song-server serves. Every song also gets content/truth/<id>.json: its
# beats, note onsets and sections in seconds of the decoded MP3.
#
# Included by content/CMakeLists.txt it adds the build rules; run with
# `cmake -P` it builds one song (the variables below given with -D).
set(PULSETRACK_LAME_FLAGS --quiet --noreplaygain -b 128)
# Every song is mastered to this integrated loudness (LUFS, ITU-R BS.1770),
# its peaks limited to this sample value (10^(-3.5/20): -3.5 dBFS) before
# encoding, so that it stays below -1 dBTP as the MP3 decodes.
set(PULSETRACK_LOUDNESS -14)
set(PULSETRACK_MASTER_LIMIT 0.6683)
# A low gain leaves headroom in the 16-bit render of the densest songs; sox
# normalises each song afterwards.
set(PULSETRACK_FLUIDSYNTH_FLAGS -ni -q -g 0.25 -r 44100 -T wav -O s16)

if(CMAKE_SCRIPT_MODE_FILE)
  function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_VARIABLE output)
    if(NOT result EQUAL 0)
      file(REMOVE ${WAV} ${MP3}.part)
      message(FATAL_ERROR "song ${SCORE}: ${what} failed: ${error}${output}")
    endif()
    set(output "${output}" PARENT_SCOPE)
  endfunction()
  if(MODE STREQUAL "delay")
    # The encoder's delay as the engine's decoder sees it: clicks at known
    # samples, encoded with the songs' flags, found again after decoding.
    # The renderer's delay: isolated sharp notes rendered with the songs'
    # flags, each found after its note-on.
    run("the click signal" ${SONGWRITER} click ${WORK}/click.wav)
    run("encoding the clicks" ${LAME} ${PULSETRACK_LAME_FLAGS} ${WORK}/click.wav ${WORK}/click.mp3)
    run("the calibration score" ${SONGWRITER} calibrate ${WORK}/calibration.mid)
    run("rendering the calibration" ${FLUIDSYNTH} ${PULSETRACK_FLUIDSYNTH_FLAGS} -F ${WORK}/calibration.wav ${FONT}
        ${WORK}/calibration.mid)
    run("measuring the delays" ${SONGWRITER} delay ${WORK}/click.wav ${WORK}/click.mp3 ${WORK}/calibration.wav ${OUT})
    return()
  endif()
  get_filename_component(folder ${MP3} DIRECTORY)
  get_filename_component(truthFolder ${TRUTH} DIRECTORY)
  file(MAKE_DIRECTORY ${folder} ${truthFolder} ${WORK})
  # Every voice of the song alone first, to measure each one's render delay.
  run("the voices of the score" ${SONGWRITER} voices ${SCORE} ${WAV}.voices.mid)
  run("rendering the voices" ${FLUIDSYNTH} ${PULSETRACK_FLUIDSYNTH_FLAGS} -F ${WAV}.voices.wav ${FONT} ${WAV}.voices.mid)
  # songwriter prints the song's length in seconds of the rendered audio.
  run("writing the score" ${SONGWRITER} write ${SCORE} --midi ${MIDI} --truth ${TRUTH} --delay ${DELAY}
      --voices ${WAV}.voices.wav)
  file(REMOVE ${WAV}.voices.wav ${WAV}.voices.mid)
  string(STRIP "${output}" duration)
  # The renderer stops a little after the file's end: cut to the song's
  # length with a short fade so every build gives the same length.
  run("rendering" ${FLUIDSYNTH} ${PULSETRACK_FLUIDSYNTH_FLAGS} -F ${WAV}.raw.wav ${FONT} ${MIDI})
  execute_process(COMMAND ${SOX} ${WAV}.raw.wav -n stat ERROR_VARIABLE stat OUTPUT_QUIET)
  string(REGEX MATCH "Maximum amplitude: +([0-9.]+)" unused "${stat}")
  set(peak ${CMAKE_MATCH_1})
  string(REGEX MATCH "Minimum amplitude: +-?([0-9.]+)" unused "${stat}")
  if(peak GREATER_EQUAL 0.999 OR CMAKE_MATCH_1 GREATER_EQUAL 0.999)
    file(REMOVE ${WAV}.raw.wav)
    message(FATAL_ERROR "song ${SCORE}: the render clips; turn its track volumes down")
  endif()
  # DC removed (a 5 Hz high-pass: some patches render with an offset), then
  # mastered to the library's loudness with one gain for the whole song and a
  # look-ahead limiter on its peaks: the song is measured (BS.1770, through
  # ffmpeg's loudnorm), raised by the difference to the target, its peaks held
  # at the ceiling by alimiter running at four times the rate (so that it sees
  # the peaks between samples too, and with its look-ahead delay taken back
  # out); what the limiter took off the loudness is measured and added in two
  # more passes. Before the gain, what lies below 25 Hz and above 16 kHz goes:
  # MP3 encoding cuts the top and smears the bottom, and on a limited song
  # either raised the decoded peaks by up to 2 dB. One gain keeps the song's
  # dynamics: a chorus stays as far above its verse as the score puts it
  # (loudnorm's dynamic mode, which it falls back to when the peaks do not
  # allow one gain, levels the sections).
  run("cutting" ${SOX} -D ${WAV}.raw.wav ${WAV}.cut.wav trim 0 ${duration} fade t 0 ${duration} 0.5 highpass 5)
  file(REMOVE ${WAV}.raw.wav)
  execute_process(COMMAND ${FFMPEG} -hide_banner -nostats -i ${WAV}.cut.wav -af loudnorm=print_format=json
                          -f null - RESULT_VARIABLE result ERROR_VARIABLE measured OUTPUT_QUIET)
  string(REGEX MATCH "\\{[^}]*\\}" measured "${measured}")
  if(NOT result EQUAL 0 OR measured STREQUAL "")
    file(REMOVE ${WAV}.cut.wav)
    message(FATAL_ERROR "song ${SCORE}: measuring the loudness failed")
  endif()
  string(JSON input_i GET "${measured}" input_i)
  if(input_i MATCHES "inf" OR input_i LESS -70)
    file(REMOVE ${WAV}.cut.wav)
    message(FATAL_ERROR "song ${SCORE}: ${input_i} LUFS, the song makes no sound; every song must be at "
                        "${PULSETRACK_LOUDNESS} ± 1 LUFS with a true peak of -1 dBTP at most")
  endif()
  set(correction 0)
  foreach(pass first second third)
    # ffmpeg works the gain out: the target less the measure, plus what the first pass fell short.
    set(gain "pow(10\\,(${PULSETRACK_LOUDNESS}-(${input_i})+(${correction}))/20)")
    run("mastering" ${FFMPEG} -hide_banner -nostats -y -i ${WAV}.cut.wav -af
        "highpass=f=25,lowpass=f=16000,volume=volume=${gain}:eval=once,aresample=176400,alimiter=limit=${PULSETRACK_MASTER_LIMIT}:attack=2:release=80:level=false:latency=true,aresample=44100"
        -ar 44100 -c:a pcm_s16le ${WAV})
    execute_process(COMMAND ${FFMPEG} -hide_banner -nostats -i ${WAV} -af ebur128 -f null -
                    RESULT_VARIABLE result ERROR_VARIABLE loudness OUTPUT_QUIET)
    string(REGEX MATCH "Integrated loudness:[^I]*I: +(-?[0-9.]+) LUFS" unused "${loudness}")
    if(NOT result EQUAL 0 OR CMAKE_MATCH_1 STREQUAL "")
      file(REMOVE ${WAV}.cut.wav ${WAV})
      message(FATAL_ERROR "song ${SCORE}: measuring the mastered song's loudness failed")
    endif()
    set(correction "${correction}+${PULSETRACK_LOUDNESS}-(${CMAKE_MATCH_1})")
  endforeach()
  file(REMOVE ${WAV}.cut.wav)
  run("encoding" ${LAME} ${PULSETRACK_LAME_FLAGS} ${WAV} ${MP3}.part)
  file(REMOVE ${WAV})
  # The song as it is shipped must be within the limits.
  execute_process(COMMAND ${FFMPEG} -hide_banner -nostats -i ${MP3}.part -af ebur128=peak=true -f null -
                  RESULT_VARIABLE result ERROR_VARIABLE loudness OUTPUT_QUIET)
  # The summary at the end, not the running figures before it.
  string(REGEX MATCH "Integrated loudness:[^I]*I: +(-?[0-9.]+) LUFS" unused "${loudness}")
  set(integrated ${CMAKE_MATCH_1})
  string(REGEX MATCH "True peak:[^P]*Peak: +(-?[0-9.]+|-inf) dBFS" unused "${loudness}")
  set(peak ${CMAKE_MATCH_1})
  get_filename_component(id ${MP3} NAME_WE)
  if(NOT result EQUAL 0 OR integrated STREQUAL "" OR peak STREQUAL "")
    file(REMOVE ${MP3}.part)
    message(FATAL_ERROR "song ${SCORE}: measuring the encoded song's loudness failed")
  endif()
  message(STATUS "song ${id}: ${integrated} LUFS integrated, true peak ${peak} dBTP")
  math(EXPR low "${PULSETRACK_LOUDNESS} - 1")
  math(EXPR high "${PULSETRACK_LOUDNESS} + 1")
  if(integrated LESS ${low} OR integrated GREATER ${high} OR (NOT peak STREQUAL "-inf" AND peak GREATER -1.0))
    file(REMOVE ${MP3}.part)
    message(FATAL_ERROR "song ${SCORE}: ${integrated} LUFS, true peak ${peak} dBTP; every song must be at "
                        "${PULSETRACK_LOUDNESS} ± 1 LUFS with a true peak of -1 dBTP at most")
  endif()
  # The library's songs also keep its composition rules, measured on the
  # song as it is shipped: melody, a chorus louder than the verse, something that develops.
  if(RULES)
    execute_process(COMMAND ${SONGWRITER} rules ${SCORE} ${MP3}.part RESULT_VARIABLE result OUTPUT_VARIABLE rules
                    ERROR_VARIABLE broken)
    if(NOT result EQUAL 0)
      file(REMOVE ${MP3}.part)
      message(FATAL_ERROR "${broken}")
    endif()
    string(STRIP "${rules}" rules)
    message(STATUS "${rules}")
  endif()
  file(RENAME ${MP3}.part ${MP3})
  return()
endif()

find_program(PULSETRACK_FLUIDSYNTH fluidsynth REQUIRED)
find_program(PULSETRACK_LAME lame REQUIRED)
find_program(PULSETRACK_SOX sox REQUIRED)
find_program(PULSETRACK_FFMPEG ffmpeg REQUIRED)
find_file(PULSETRACK_SOUNDFONT NAMES FluidR3_GM.sf2 TimGM6mb.sf2 PATHS /usr/share/sounds/sf2 REQUIRED)

# Which songs are packaged: the inLocal column of the song table.
set(song_table ${CMAKE_CURRENT_SOURCE_DIR}/tables/song.csv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${song_table})
file(STRINGS ${song_table} song_rows)
list(POP_FRONT song_rows song_header)
string(REPLACE "," ";" song_header "${song_header}")
list(FIND song_header inLocal in_local_column)
set(packaged_songs "")
set(song_ids "")
foreach(row IN LISTS song_rows)
  string(REPLACE "," ";" fields "${row}")
  list(GET fields 0 id)
  list(APPEND song_ids ${id})
  list(GET fields ${in_local_column} in_local)
  if(in_local STREQUAL "1")
    list(APPEND packaged_songs ${id})
  endif()
endforeach()

set(song_work ${CMAKE_BINARY_DIR}/songs)
set(song_delay ${song_work}/encoder-delay.json)
add_custom_command(
  OUTPUT ${song_delay}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${song_work}
  COMMAND ${CMAKE_COMMAND} -DMODE=delay -DSONGWRITER=$<TARGET_FILE:songwriter> -DLAME=${PULSETRACK_LAME}
          -DFLUIDSYNTH=${PULSETRACK_FLUIDSYNTH} -DFONT=${PULSETRACK_SOUNDFONT} -DWORK=${song_work} -DOUT=${song_delay}
          -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS songwriter ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Measuring the renderer's and the MP3 encoder's delays")
list(APPEND CONTENT_OUTPUTS ${song_delay})

file(GLOB SONG_SCORES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/songs/*.score)
foreach(score ${SONG_SCORES})
  get_filename_component(id ${score} NAME_WE)
  if(NOT id IN_LIST song_ids)
    message(FATAL_ERROR "${score}: no song ${id} in ${song_table}")
  endif()
  if(id IN_LIST packaged_songs)
    set(mp3 ${PACKAGED_OUT}/Song/${id}.mp3)
  else()
    set(mp3 ${CMAKE_BINARY_DIR}/song-server/quavira/${id}.mp3)
  endif()
  set(truth ${PULSETRACK_CONTENT_DIR}/truth/${id}.json)
  add_custom_command(
    OUTPUT ${mp3} ${truth}
    COMMAND ${CMAKE_COMMAND} -DSONGWRITER=$<TARGET_FILE:songwriter> -DFLUIDSYNTH=${PULSETRACK_FLUIDSYNTH}
            -DFONT=${PULSETRACK_SOUNDFONT} -DSOX=${PULSETRACK_SOX} -DLAME=${PULSETRACK_LAME} -DFFMPEG=${PULSETRACK_FFMPEG}
            -DSCORE=${score} -DWORK=${song_work} -DMIDI=${song_work}/${id}.mid -DWAV=${song_work}/${id}.wav -DMP3=${mp3}
            -DTRUTH=${truth} -DDELAY=${song_delay} -DRULES=ON -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${score} songwriter ${song_delay} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Song ${id}")
  list(APPEND CONTENT_OUTPUTS ${mp3} ${truth})
endforeach()
