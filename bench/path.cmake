marionette_bench(path_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/path_bench.cpp DEPS platform_path)
