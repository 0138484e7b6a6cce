# The silent driver plays in real time; the second run names no usable driver at all, which
# must fall back to silent playback as on a machine without a sound device.
foreach(driver dummy no_such_driver)
  zanto_add_test(test_sound_${driver}
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Sound_Test.cpp
    LIBS zanto_platform_sound
    ENV SDL_AUDIODRIVER=${driver} ZANTO_DEFAULT_MUSIC=${ZANTO_PROGRAM_DIR}/DATA/Music.mid)
  add_dependencies(test_sound_${driver} zanto_default_music)
endforeach()
