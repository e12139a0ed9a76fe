/*
 * Routes SDL text, composition and key events to the one target that holds the focus. A focus
 * change puts the new target in place first and calls the old onBlur last, so that handler can
 * itself move the focus without being overwritten.
 */
#include "engine/input/Keyboard.h"

namespace engine {

void Keyboard::setFocus(Target t, const void* owner) {
  Target old = std::move(target_);
  const void* oldOwner = owner_;
  target_ = std::move(t);
  owner_ = owner;
  if (old.onBlur && oldOwner != owner) old.onBlur();
}

void Keyboard::clearFocus(const void* owner) {
  // An owner that has already lost the focus clears nothing here, so a late call cannot take it
  // from the new holder.
  if (owner && owner != owner_) return;
  Target old = std::move(target_);
  target_ = {};
  owner_ = nullptr;
  if (old.onBlur) old.onBlur();
}

void Keyboard::injectText(const std::string& utf8) {
  if (auto fn = target_.onText) fn(utf8);  // a copy: the handler may move the focus
}

void Keyboard::injectKey(const std::string& key) {
  if (auto fn = target_.onKey) fn(key);
}

void Keyboard::injectComposition(const std::string& utf8, int cursor) {
  if (auto fn = target_.onComposition) fn(utf8, cursor);
}

std::string Keyboard::keyName(SDL_Keycode k) {
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "enter";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_ESCAPE: return "escape";
    case SDLK_TAB: return "tab";
    case SDLK_DELETE: return "delete";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_HOME: return "home";
    case SDLK_END: return "end";
    default: return "";
  }
}

// True means the event was recognised, not that someone took it: Enter with no focus still gives
// true, while a key without a name gives false.
bool Keyboard::handleSdlEvent(const SDL_Event& e) {
  if (e.type == SDL_TEXTINPUT) {
    injectText(e.text.text);
    return true;
  }
  if (e.type == SDL_TEXTEDITING) {
    injectComposition(e.edit.text, e.edit.start);
    return true;
  }
  if (e.type == SDL_KEYDOWN) {
    std::string name = keyName(e.key.keysym.sym);
    if (name.empty()) return false;
    injectKey(name);
    return true;
  }
  return false;
}

}  // namespace engine
