# Sound: MP3, MIDI (FluidSynth with a General MIDI font) and WAV through SDL2_mixer.
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
add_library(zanto_platform_sound STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sound.h)
target_link_libraries(zanto_platform_sound PUBLIC zanto_platform PRIVATE SDL2::SDL2 SDL2_mixer::SDL2_mixer)

# The default reminder music, written by our own generator into the program's DATA folder.
add_executable(make_music_mid ${CMAKE_SOURCE_DIR}/tools/music/Make_Music_Mid.cpp)
set(ZANTO_DEFAULT_MUSIC ${ZANTO_PROGRAM_DIR}/DATA/Music.mid)
add_custom_command(OUTPUT ${ZANTO_DEFAULT_MUSIC}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZANTO_PROGRAM_DIR}/DATA
  COMMAND make_music_mid ${ZANTO_DEFAULT_MUSIC}
  DEPENDS make_music_mid
  COMMENT "Writing the default reminder music")
add_custom_target(zanto_default_music ALL DEPENDS ${ZANTO_DEFAULT_MUSIC})
