marionette_bench(physics_bench SOURCES physics_bench.cpp DEPS platform_ragdoll)
target_include_directories(physics_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/ragdoll)
