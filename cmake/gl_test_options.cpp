// Linked into test programs that render through the system's GL driver: Mesa's software
// renderer allocates from code it generates at run time and never frees it, which leak checks
// would report against whatever library happens to sit next to that code.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
