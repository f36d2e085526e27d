// Linked into every test program. Mesa, the X libraries and SDL keep a few allocations for the
// life of the process once a window has been open; a leak check (ASAN_OPTIONS=detect_leaks=1)
// should report ours, not theirs.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa\nleak:libgallium\nleak:swrast_dri\nleak:libLLVM\nleak:libX11\nleak:libxcb\n"
           "leak:libEGL_mesa\nleak:libglapi\nleak:libSDL2\nleak:libdbus\nleak:dri\nleak:libXi\nleak:libXext\n"
           "leak:libXcursor\nleak:libXrandr\nleak:libXss\nleak:libXxf86vm\nleak:libXfixes\nleak:libXrender\n";
}
