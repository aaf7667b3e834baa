marionette_bench(meta_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/meta_bench.cpp
  DEPS marionette_app game_meta game game_ui platform_core)
if(TARGET meta_bench)
  target_compile_definitions(meta_bench PRIVATE MARIONETTE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
