#pragma once
// One line of text at the window's top-left corner. The label always takes
// the size of its text at its next tick (a size set from outside lasts one
// tick), with an optional drop shadow, a letter-spacing override and an
// optional font size of its own.
#include <memory>
#include <string>

#include "gui/window/Window.h"

class Font;

namespace HGUI {

class Label : public Window {
public:
  Label();
  ~Label() override;

  void setText(const std::string &text);
  const std::string &getText() const { return text_; }
  // Text colour; a is the window's alpha.
  void setColour(double r, double g, double b, double a);
  void setShadow(bool on, int dx, int dy);
  // a is the shadow's own alpha, multiplied by the label's.
  void setShadowColour(double r, double g, double b, double a);
  // While on, the label measures and draws with this kerning; the shared
  // font keeps its own for every other widget.
  void setKerning(bool on, float value);
  // While enabled, the label measures and draws with its own copy of the
  // window's font at that pixel height, so the shared font's glyph pages
  // stay as they are.
  void setFontSize(bool enabled, int pixels);
  // The text's width with the font's own kerning (no override).
  int getTextWidth();

  // A label never takes a relative size: both flags stay off.
  void setUseRelativeSize(bool w, bool h) override;
  void update() override;
  void draw() override;

private:
  // The font the label measures and draws with, or null.
  Font *textFont();

  std::string text_;
  double r_, g_, b_;
  bool shadow_ = false;
  int shadowDx_ = 1, shadowDy_ = 1;
  double shadowR_ = 0.7, shadowG_ = 0.7, shadowB_ = 0.7, shadowA_ = 0.5;
  bool kerningOn_ = false;
  float kerning_ = 0.0f;
  bool fontSizeOn_ = false;
  int fontSize_ = 0;
  std::unique_ptr<Font> sizedFont_;

  // What the last measure saw, so an unchanged label is not measured again.
  struct Measure {
    bool valid = false;
    std::string text;
    const void *face = nullptr;
    int fontHeight = 0;
    float kerning = 0.0f;
    int width = 0;
  } measure_;
};

} // namespace HGUI
