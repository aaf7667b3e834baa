marionette_bench(components_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/components_bench.cpp
  DEPS game_components platform_tween platform_anim)
