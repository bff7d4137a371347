#pragma once
// The framed dialog base: a decorative frame and an embossed, upper-case
// title drawn under the children. Style 1 is the large frame (filled
// rectangles with a picture in each corner; a frame as large as the screen
// keeps only the two bands that stay on screen), style 0 the small frame
// tiled from pictures around the window; any other style draws no frame.
// There is no title band to drag: mouse handling is the window's own.
#include <string>

#include "gui/window/Window.h"

class CellRef;

namespace HGUI {

class FancyWindow : public Window {
public:
  // The title is kept as given (not upper-cased).
  FancyWindow(int style, bool titleShown, const std::string &title);
  ~FancyWindow() override;

  // Upper-cased; an empty text hides the title.
  void setTitle(const std::string &text);
  const std::string &getTitle() const { return title_; }
  bool isTitleShown() const { return titleShown_; }
  // How far below the window's top the title reaches (pixels); 0 without
  // a title.
  int getTitleBottom() const;
  int getStyle() const { return style_; }
  void setFilled(bool filled);
  // The large frame never counts as spanning the screen.
  void setIgnoreScreenSize(bool ignore);
  // The spanning test takes 14 px off the window's width and height.
  void setScreenSizeInset(bool inset);

  // The frame, then the children over it.
  void draw() override;
  virtual void drawFrame();
  virtual void drawSmallFrame();
  virtual void drawLargeFrame();

protected:
  int style_;
  bool titleShown_;
  std::string title_;
  int titleY_ = 13;
  bool filled_ = true;
  bool ignoreScreenSize_ = false;
  bool screenSizeInset_ = false;
  // From the image-map registry; null when missing (that part is skipped).
  const CellRef *corner_ = nullptr;
  const CellRef *topEdge_ = nullptr;
  const CellRef *leftEdge_ = nullptr;
  const CellRef *fill_ = nullptr;

private:
  int titleFontSlot() const { return style_ == 0 ? 2 : 7; }
  void drawTitle(int fontSlot);
};

} // namespace HGUI
