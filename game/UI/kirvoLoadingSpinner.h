#pragma once
// The loading spinner: a turning wheel over a grey layer that keeps every touch from the screens while a
// backend call is under way. Built once, on first use, above every scene; show and hide only fade it.
#include "engine/display/Group.h"

namespace UI::kirvoLoadingSpinner {

inline constexpr double kFadeInMs = 500;
inline constexpr double kFadeOutMs = 300;
inline constexpr double kShownAlpha = 0.2;

// The layer fades to 0.2 over 500 ms and the wheel turns.
void show();
// The layer fades out over 300 ms and the wheel stops and hides; touches reach the screens again once the
// fade has ended.
void hide();

// The spinner's group in the current engine's top layer (built if need be): "spinnerLayer" and "spinner".
engine::Group& group();

}  // namespace UI::kirvoLoadingSpinner
