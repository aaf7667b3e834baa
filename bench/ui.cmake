marionette_bench(ui_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp
  DEPS platform_ui)
target_compile_definitions(ui_bench PRIVATE MARIONETTE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
