// Leak checking under the address sanitizer: fontconfig, which cairo asks for the faces of the
// PNG's texts, keeps its caches for the life of the process and never frees them. The checker
// is told so here, quietly, and looks at everything else; this file is part of each program
// that paints a PNG.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
