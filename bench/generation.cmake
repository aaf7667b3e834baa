marionette_bench(generation_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/generation_bench.cpp
  DEPS game_generation game_components platform_assets platform_render authoring)
