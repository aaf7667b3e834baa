#pragma once
// Emscripten's OpenAL has no extension header; the names the game uses from it are in its alc.h.
#include <AL/alc.h>
