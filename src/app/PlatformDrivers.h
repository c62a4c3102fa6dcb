#pragma once
// The back ends this program was built with, to choose from at start-up.

struct SPlatformDriver;

// The driver of that name ("sdl", "headless"), or null when the build left it out.
const SPlatformDriver* FindPlatformDriver(const char* name);
