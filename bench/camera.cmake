marionette_bench(camera_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/camera_bench.cpp
  DEPS game_camera platform_render)
