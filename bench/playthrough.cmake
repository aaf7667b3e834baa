marionette_bench(playthrough_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/playthrough_bench.cpp
  DEPS marionette_app game game_ui game_story game_guides platform_input platform_core)
if(TARGET playthrough_bench)
  target_compile_definitions(playthrough_bench PRIVATE MARIONETTE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
