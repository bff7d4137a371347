#pragma once
// Framed containers. A GroupBox keeps its children in an inner content
// window one pixel inside its edges and draws a fill and an outline; a
// GraphicGroupBox draws the same container with a frame of nine pictures.
#include "gui/window/Window.h"

class CellRef;

namespace HGUI {

class GroupBox : public Window {
public:
  GroupBox();
  ~GroupBox() override;

  // Children go into the content window.
  void addChild(Window *child) override;
  void update() override;
  void draw() override;

  Window *getContentWindow() const { return content_; }

protected:
  Window *content_; // owned
  float outlineR_ = 0.3f, outlineG_ = 0.4f, outlineB_ = 0.5f, outlineA_ = 1.0f;
  float fillR_ = 1.0f, fillG_ = 1.0f, fillB_ = 1.0f, fillA_ = 0.0f;
};

class GraphicGroupBox : public GroupBox {
public:
  // Style 0 is the plain picture frame (no fill picture, insets 14); any
  // other style the alternative set with a fill picture (insets 10).
  explicit GraphicGroupBox(int style);
  ~GraphicGroupBox() override;

  void draw() override;

private:
  int style_;
  enum { TopLeft, TopRight, BottomRight, BottomLeft, Top, Right, Bottom, Left, Fill, CellCount };
  // From the image-map registry; a missing picture is skipped.
  const CellRef *cells_[CellCount] = {};
  int insetTop_, insetRight_, insetBottom_, insetLeft_;
};

} // namespace HGUI
