marionette_bench(blendshape_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/blendshape_bench.cpp
  DEPS game_guides_blendshape game_progress_blendshape game_story game_guides game_progress game_input
       platform_anim platform_input platform_render platform_tween authoring)
