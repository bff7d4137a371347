#pragma once
// A window showing one image-map cell: at the cell's own size while the
// window is in auto-size, otherwise stretched over the window. The map and
// its cells belong to the image-map registry, never to the widget.
#include <string>

#include "gui/window/Window.h"

class CellRef;
class ImageMap;

namespace HGUI {

class Graphic : public Window {
public:
  Graphic();
  ~Graphic() override;

  // Shows cell index of map; in auto-size the window takes the cell's size.
  void setImage(ImageMap *map, int cellIndex);
  // The cell registered under that name; an unknown name clears the image
  // (one log line) and answers false.
  bool setImage(const std::string &cellName);
  // Null clears the image.
  void setCell(const CellRef *cell);
  // Multiplied into the picture.
  void setColour(float r, float g, float b, float a);

  ImageMap *getImageMap() const { return map_; }
  int getCellIndex() const { return cellIndex_; }

  void update() override;
  // Nothing at all (children included) without a map.
  void draw() override;

private:
  void sizeToCell();

  ImageMap *map_ = nullptr; // not owned
  int cellIndex_ = -1;
  float r_ = 1.0f, g_ = 1.0f, b_ = 1.0f, a_ = 1.0f;
};

} // namespace HGUI
