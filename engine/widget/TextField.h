#pragma once
// A one-line text field of our own, standing in for a platform's native one: it lives in the engine's
// native layer (above every display object), takes the keyboard focus when tapped or asked, shows a caret
// while focused and tells its listeners what happens to its text. The caret moves by whole characters
// (left, right, home, end); typing goes in at the caret, backspace and delete remove the character before
// or after it. An input method's unfinished composition shows underlined at the caret and becomes text
// only when the method commits it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/Color.h"
#include "engine/display/Fonts.h"
#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/display/Text.h"

namespace engine {
class Engine;
}

namespace engine::widget {

class TextField;

struct TextFieldEvent {
  // began: the field got the focus. editing: its text changed by typing. ended: it lost the focus.
  // submitted: the return key; the field then drops the focus (an "ended" follows).
  enum Phase { began, editing, ended, submitted };
  Phase phase = began;
  std::string text{};           // the text now
  std::string oldText{};        // editing: the text before
  std::string newCharacters{};  // editing: what was typed (empty for a deletion)
  int startPosition = 0;        // editing: where the change is, in characters (code points)
  int numDeleted = 0;           // editing: characters removed
  TextField* target = nullptr;
};

struct TextFieldOptions {
  double x = 0, y = 0;  // the centre, in the native layer (content coordinates)
  double width = 200, height = 30;
  std::string text{};
  std::string placeholder{};
  std::string font{};
  double fontSize = 14;
  Color color{0, 0, 0, 1};
  Color placeholderColor{0.6f, 0.6f, 0.6f, 1};
  TextAlign align = TextAlign::left;
  std::optional<Color> background{};  // none: the field draws no background
  std::string returnKey = "done";     // the kind of return key (the desktop's enter key serves them all)
  std::function<void(const TextFieldEvent&)> listener{};
};

class TextField : public Group {
 public:
  // Use newTextField: the field must be owned by a shared_ptr for the keyboard to reach it safely.
  TextField(Engine& engine, const TextFieldOptions& options);
  ~TextField() override;

  const std::string& text() const { return text_; }
  // Replaces the text without an "editing" event.
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string text);
  void setFont(std::string font);
  void setFontSize(double size);
  void setColor(Color c);
  void setAlign(TextAlign a);
  double fieldWidth() const { return w_; }
  double fieldHeight() const { return h_; }
  const std::string& returnKey() const { return returnKey_; }
  // The first listener (the options' one); setListener replaces it alone.
  void setListener(std::function<void(const TextFieldEvent&)> fn) { listener_ = std::move(fn); }
  // Further listeners, called after the first in the order added; the id removes one again.
  int addInputListener(std::function<void(const TextFieldEvent&)> fn);
  bool removeInputListener(int id);

  // The caret, in characters from the start (0 .. the text's length); typing moves it to the end of what
  // was typed. setText puts it at the end.
  int caretPosition() const { return caretPos_; }
  void setCaretPosition(int position);
  // What an input method is composing at the caret; empty when nothing is.
  const std::string& composition() const { return composition_; }

  // Takes the keyboard focus (the field that held it ends its edit first). Nothing for a removed field.
  void focus();
  // Gives the focus up when this field holds it.
  void blur();
  bool isFocused() const { return focused_; }

  // The shown text (the text with any composition, or the placeholder while both are empty), the caret and
  // the composition's underline, for layout checks.
  const Text& shownText() const { return *shown_; }
  const Rect& caret() const { return *caret_; }
  const Rect& compositionUnderline() const { return *underline_; }

  // Its own box, not the children's: the text may run past the edges, which clip it.
  double width() const override { return w_; }
  double height() const override { return h_; }
  const char* typeName() const override { return "textField"; }
  nlohmann::json dump() const override;

 protected:
  // Removal releases the keyboard quietly: the listener hears nothing more.
  void onRemoved() override;

 private:
  void typed(const std::string& utf8);
  void composing(const std::string& utf8, int cursor);
  void key(const std::string& name);
  void erase(int from, int count);
  // Width of a text in the field's font and size.
  double measure(const std::string& s) const;
  void lostFocus();
  void emit(TextFieldEvent ev);
  void layout();
  void startTextInput() const;
  void stopTextInput() const;
  bool ownsEngine() const;

  Engine* engine_;
  double w_, h_;
  std::string text_, placeholder_;
  Color color_, placeholderColor_;
  TextAlign align_;
  std::string returnKey_;
  std::function<void(const TextFieldEvent&)> listener_;
  std::vector<std::pair<int, std::function<void(const TextFieldEvent&)>>> more_;
  int nextListenerId_ = 1;
  std::shared_ptr<Rect> area_, caret_, underline_;
  std::shared_ptr<Text> shown_, measure_;
  std::string composition_;
  int compositionCursor_ = 0;  // in characters of the composition
  int caretPos_ = 0;
  bool focused_ = false;
};

// A field in the current engine's native layer.
std::shared_ptr<TextField> newTextField(const TextFieldOptions& options);

}  // namespace engine::widget
