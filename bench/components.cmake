marionette_bench(components_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/components_bench.cpp
  DEPS game_components game_components_physics platform_physics platform_render platform_tween
       platform_anim)
