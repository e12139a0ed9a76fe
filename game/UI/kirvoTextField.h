#pragma once
// newKirvoTextField: a text field on a framed background with a clear button. The field itself lives in the
// engine's native layer, above every display object, so it is not part of the returned group: the caller
// inserts the group into its view, listens to the field, reads its text and removes it when leaving.
#include <memory>
#include <optional>
#include <string>

#include "engine/display/Group.h"
#include "engine/widget/TextField.h"

namespace UI {

struct KirvoTextFieldOptions {
  std::optional<double> x{};  // the centre; absent: left + width / 2
  double left = 0;
  std::optional<double> y{};  // the centre; absent: top + height / 2
  double top = 0;
  // Three quarters of the 1024-unit width of the landscape content.
  double width = 0.75 * 1024;
  double height = 35;
  std::string font{};  // empty: G_font
};

struct KirvoTextField {
  std::shared_ptr<engine::Group> group;  // background and clear button, centred on the field's centre
  std::shared_ptr<engine::widget::TextField> field;
};

KirvoTextField newKirvoTextField(const KirvoTextFieldOptions& options = {});

}  // namespace UI
