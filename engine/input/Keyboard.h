#pragma once
// Text and key input for whatever holds the keyboard focus (a text field); nothing else sees keys.
#include <SDL.h>

#include <functional>
#include <string>

namespace engine {

class Keyboard {
 public:
  struct Target {
    std::function<void(const std::string& utf8)> onText;
    std::function<void(const std::string& key)> onKey;  // "enter", "backspace", "escape", "tab", ...
    // Called once when the focus goes elsewhere or is cleared, after the change: a text field ends its edit.
    std::function<void()> onBlur{};
    // An input method's text still being composed (not yet typed), with its cursor in code points; an
    // empty text ends the composition. The composed text arrives later through onText.
    std::function<void(const std::string& utf8, int cursor)> onComposition{};
  };

  // Replaces the current focus; an empty target (or clearFocus) means no one gets input. The previous
  // holder's onBlur runs unless the same owner takes the focus again.
  void setFocus(Target t, const void* owner);
  void clearFocus(const void* owner = nullptr);  // only the owner's focus when given
  bool hasFocus() const { return static_cast<bool>(target_.onText) || static_cast<bool>(target_.onKey); }
  const void* focusOwner() const { return owner_; }

  void injectText(const std::string& utf8);
  void injectKey(const std::string& key);
  void injectComposition(const std::string& utf8, int cursor);
  // SDL_TEXTINPUT, SDL_TEXTEDITING and SDL_KEYDOWN; true when handled.
  bool handleSdlEvent(const SDL_Event& e);

  static std::string keyName(SDL_Keycode k);

 private:
  Target target_;
  const void* owner_ = nullptr;
};

}  // namespace engine
