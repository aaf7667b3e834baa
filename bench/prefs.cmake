marionette_bench(prefs_bench SOURCES prefs_bench.cpp DEPS platform_prefs)
