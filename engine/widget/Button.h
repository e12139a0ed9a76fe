#pragma once
// Push buttons: a default and a pressed ("over") look, an optional label, press and release callbacks.
// A button is a group centred on its position; callers place it by x and y and insert it where they like.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/display/Color.h"
#include "engine/display/Group.h"
#include "engine/display/Text.h"
#include "engine/display/Texture.h"

namespace engine::widget {

class Button;
class NineSlice;

// Two frames of one sheet (1-based indexes); overFrame 0 presses with the default frame.
struct SheetLook {
  ImageSheet sheet{};
  int defaultFrame = 1;
  int overFrame = 0;
};

// Two loose pictures (relative to the resource directory); an empty overFile presses with the default.
struct FileLook {
  std::string defaultFile{};
  std::string overFile{};
};

// Nine frames of one sheet, row by row from the top-left; overFrames all 0 presses with the same cells.
struct NineSliceLook {
  ImageSheet sheet{};
  std::array<int, 9> frames{1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::array<int, 9> overFrames{};
};

// A plain filled rectangle, for buttons drawn without pictures (the alert's).
struct ShapeLook {
  Color fill{0.85f, 0.85f, 0.85f, 1};
  Color overFill{0.6f, 0.6f, 0.6f, 1};
  Color stroke{0, 0, 0, 0};
  Color overStroke{0, 0, 0, 0};
  double strokeWidth = 0;
};

using ButtonLook = std::variant<ShapeLook, SheetLook, FileLook, NineSliceLook>;

struct ButtonLabel {
  std::string text{};
  std::string font{};
  double fontSize = 14;
  Color color{0, 0, 0, 1};
  Color overColor{0, 0, 0, 0.5f};
  double xOffset = 0, yOffset = 0;  // from the button's centre
};

struct ButtonEvent {
  enum Phase { began, moved, ended, cancelled };
  Phase phase = began;
  bool inside = true;  // the touch is over the button
  int touchId = 0;
  double x = 0, y = 0, xStart = 0, yStart = 0;
  Button* target = nullptr;
};

struct ButtonOptions {
  double x = 0, y = 0;  // the centre, in the parent's coordinates
  // Default: the frame's or picture's own size; required for shapes and nine-slices (else 3 cells).
  std::optional<double> width{}, height{};
  ButtonLook look{};
  ButtonLabel label{};
  std::string id{};  // becomes the group's name
  bool isEnabled = true;
  bool consumeTaps = false;  // taps on the button go no further (panels under popups)
  // onPress: a touch begins on the button. onRelease: it ends over the button. onEvent: every phase.
  std::function<void(const ButtonEvent&)> onPress{};
  std::function<void(const ButtonEvent&)> onRelease{};
  std::function<void(const ButtonEvent&)> onEvent{};
};

// While a touch that began on it lasts, the button holds that touch's focus, so dragging out and back in
// keeps the press: the pressed look shows while the touch is over the button, and only a release over it
// counts. A disabled button lets touches through to what lies beneath.
class Button : public Group {
 public:
  // Use newButton: it needs the current engine for pictures, fonts and touch focus.
  Button(const ButtonOptions& options, std::shared_ptr<Group> defaultLook, std::shared_ptr<Group> overLook,
         std::shared_ptr<Text> label);

  bool isEnabled() const { return enabled_; }
  // Disabling a pressed button drops the press silently: no release, no event.
  void setEnabled(bool on);
  bool isPressed() const { return pressedTouch_.has_value(); }
  // The look's box in the button's own coordinates (the label does not count).
  Bounds box() const;

  std::string label() const { return label_ ? label_->text() : std::string(); }
  void setLabel(const std::string& text);
  void setLabelColor(Color normal, Color over);
  Text* labelText() const { return label_.get(); }
  Group& defaultLook() const { return *default_; }
  Group& overLook() const { return *over_; }

  const char* typeName() const override { return "button"; }

 protected:
  void onRemoved() override;

 private:
  bool onTouch(TouchEvent& e);
  bool contains(double contentX, double contentY) const;
  void showPressed(bool pressed);
  void emit(ButtonEvent::Phase phase, const TouchEvent& e, bool inside);

  std::shared_ptr<Group> default_, over_;
  std::shared_ptr<Text> label_;
  Color labelColor_, labelOverColor_;
  std::function<void(const ButtonEvent&)> onPress_, onRelease_, onEvent_;
  bool enabled_ = true;
  std::optional<int> pressedTouch_;
};

std::shared_ptr<Button> newButton(Group* parent, const ButtonOptions& options);

}  // namespace engine::widget
