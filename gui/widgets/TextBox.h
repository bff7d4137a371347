#pragma once
// A block of text wrapped to the window's width, aligned left, right or
// centred (window alignment codes 0, 1, 4) and optionally centred
// vertically (4); its content height is the wrapped text's height.
#include <string>

#include "gui/widgets/Scrollable.h"

class Font;

namespace HGUI {

class TextBox : public Scrollable {
public:
  TextBox(int horizontalAlignment, int verticalAlignment);
  ~TextBox() override;

  void setText(const std::string &text);
  std::string getText() const { return text_; }
  // Extra pixels added to the font's line height.
  void setLineSpacing(int pixels);

  // Measures the text every tick, so a new width, font or text shows at once.
  void update() override;
  void draw() override;
  // Scrolls by whole lines.
  void setScrollY(int y) override;

private:
  // The font's multi-line style for the horizontal alignment.
  int wrapStyle() const;
  int lineHeight(Font *font) const;
  // The wrapped text's height, measured again only when something it
  // depends on changed.
  int measureHeight();

  std::string text_;
  bool rewrap_ = true;
  int horizontalAlignment_;
  int verticalAlignment_;
  int lineSpacing_ = 0;

  struct Measure {
    bool valid = false;
    std::string text;
    const void *face = nullptr;
    int x1 = 0, x2 = 0, style = 0, lineHeight = 0;
    int height = 0;
  } measure_;
};

} // namespace HGUI
