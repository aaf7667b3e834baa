marionette_bench(audio_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_bench.cpp
  DEPS game_audio platform_audio platform_core)
