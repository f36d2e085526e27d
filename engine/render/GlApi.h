#pragma once
// OpenGL ES 3.0 entry points: the NDK's own headers on Android (the system library exports
// them), libepoxy's loader on desktop (Mesa's GLES 3 through whatever the window system offers).
#if defined(__ANDROID__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
