// The sanitizer build's options, in every test executable of that build however it is run
// (./dev, ctest, by hand): leaks are checked and the first report ends the test. The
// environment's ASAN_OPTIONS and UBSAN_OPTIONS still override them.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:halt_on_error=1"; }
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
