// Private to vx_platform.
#pragma once
// The GLES 3.0 API for the renderer's own sources. Never include this from a header game code sees.
#include <GLES3/gl3.h>
