#pragma once

// Export macro of the engine library. Quendle's own sources are compiled with
// QUENDLE_BUILD and export; every other module (the game, the renderer plug-in,
// tests, tools) imports.
#if defined(QUENDLE_BUILD)
#define QUENDLE_API __declspec(dllexport)
#else
#define QUENDLE_API __declspec(dllimport)
#endif
