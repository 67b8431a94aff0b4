// The font library that Qt loads keeps its caches until the process ends;
// the leak checker is told so instead of reporting them.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
