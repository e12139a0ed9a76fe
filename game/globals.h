#pragma once
// The globals that every screen reads, set once at start.
#include <string>

inline int G_isDebug = 0;
inline std::string G_font;       // body font of every text
inline std::string G_fontKirvo;  // display font of popup titles
// The rows of the 1024 x 768 content that the screen shows.
inline double G_displayTop = 0;
inline double G_displayBottom = 768;
// The hero's centre, shared by the run and the hero's clips.
inline double G_RunX = 0;
inline double G_RunY = 0;
// The level-4 archer's point, shared by the run and the samurai's clips.
inline double G_SamuraiX = 0;
inline double G_SamuraiY = 0;
