#pragma once
// The browser build's stand-in for libepoxy: WebGL2 is OpenGL ES 3.0, reached through
// Emscripten's GLES 3 headers, with every entry point linked directly.
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
