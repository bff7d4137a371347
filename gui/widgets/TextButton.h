#pragma once
// The captioned button of the dialogs: per state a three-part picture (left
// cap, tiled middle, right cap) with the caption centred over it. Style 1
// is the small button (36 high, shaded caption), style 0 the large one
// (100 high); the height of a style is fixed.
#include <string>

#include "gui/widgets/Button.h"

class CellRef;

namespace HGUI {

class TextButton : public Button {
public:
  explicit TextButton(int style);
  ~TextButton() override;

  // Any height gives the style's own.
  void setHeight(int h) override;
  void draw() override;

  void setText(const std::string &text) { text_ = text; }
  const std::string &getText() const { return text_; }
  int getStyle() const { return style_; }

  // The middle tiled between the caps over the screen rectangle (L, T, R,
  // B); each piece keeps its own height. Missing cells are skipped.
  void drawThreeSlice(CellRef *left, CellRef *middle, CellRef *right, int l, int t, int r, int b,
                      double red, double green, double blue, double alpha);

private:
  struct Look {
    CellRef *left = nullptr;
    CellRef *middle = nullptr;
    CellRef *right = nullptr;
    double tint[4] = {1, 1, 1, 1};
  };

  int style_;
  std::string text_;
  Look looks_[4];
};

} // namespace HGUI
