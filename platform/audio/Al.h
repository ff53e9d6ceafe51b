// Private to vx_platform.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>
