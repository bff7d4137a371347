#pragma once
// A flat button of rectangles: per state a background, a border and a text
// colour. Unless told otherwise it sizes itself to its text.
#include <string>

#include "gui/widgets/Button.h"

namespace HGUI {

class MenuButton : public Button {
public:
  MenuButton();
  ~MenuButton() override;

  void draw() override;

  void setText(const std::string &text);
  const std::string &getText() const { return text_; }
  // Off: the size stays as set.
  void setAutoSize(bool on) { fitText_ = on; }
  // Off: the text is centred.
  void setLeftAligned(bool on) { leftAligned_ = on; }
  // While auto-size is on: as wide as the text plus a dash and 20 pixels,
  // as high as the font's line.
  void fitToText();

  void setUpBackgroundColour(float r, float g, float b, float a) { set(StateUp, kBackground, r, g, b, a); }
  void setUpBorderColour(float r, float g, float b, float a) { set(StateUp, kBorder, r, g, b, a); }
  void setUpTextColour(float r, float g, float b, float a) { set(StateUp, kText, r, g, b, a); }
  void setDownBackgroundColour(float r, float g, float b, float a) { set(StateDown, kBackground, r, g, b, a); }
  void setDownBorderColour(float r, float g, float b, float a) { set(StateDown, kBorder, r, g, b, a); }
  void setDownTextColour(float r, float g, float b, float a) { set(StateDown, kText, r, g, b, a); }
  void setOverBackgroundColour(float r, float g, float b, float a) { set(StateOver, kBackground, r, g, b, a); }
  void setOverBorderColour(float r, float g, float b, float a) { set(StateOver, kBorder, r, g, b, a); }
  void setOverTextColour(float r, float g, float b, float a) { set(StateOver, kText, r, g, b, a); }

private:
  enum Part { kBackground = 0, kBorder = 1, kText = 2 };
  void set(int state, int part, float r, float g, float b, float a);

  std::string text_;
  bool fitText_ = true;
  bool leftAligned_ = true;
  // [state][part] = r, g, b, a
  float colours_[4][3][4] = {
      {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}},
      {{0, 0, 0.3f, 1}, {0, 0, 0.3f, 1}, {1, 1, 1, 1}},
      {{0, 0, 0.3f, 1}, {0, 0, 0.3f, 1}, {1, 1, 1, 1}},
      {{1, 1, 1, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}},
  };
};

} // namespace HGUI
