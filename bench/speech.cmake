marionette_bench(speech_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/speech_bench.cpp
  DEPS game_story_speech platform_ui platform_render platform_tween)
target_compile_definitions(speech_bench PRIVATE MARIONETTE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
