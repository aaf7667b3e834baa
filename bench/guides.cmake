marionette_bench(guides_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/guides_bench.cpp
  DEPS game_story game_guides game_progress game_input game_camera platform_input platform_render)
