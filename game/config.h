#pragma once
// Content settings the platform reads before main runs.
namespace config {

// Declared in portrait, as the platform expects; the game lays itself out in landscape.
inline constexpr int contentWidth = 768;
inline constexpr int contentHeight = 1024;
inline constexpr const char* scale = "zoomEven";
inline constexpr int fps = 30;
// Plain file names from this content scale, the "@4x" files from the next.
inline constexpr double imageSuffixPlainFrom = 0.75;
inline constexpr double imageSuffix4xFrom = 1.5;
inline constexpr const char* pushTypes[] = {"badge", "sound", "alert"};
inline constexpr bool platformUsageReporting = false;

}  // namespace config
