marionette_bench(ik_bench SOURCES ik_bench.cpp DEPS platform_ik_solver)
target_include_directories(ik_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/ik)
