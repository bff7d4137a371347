#pragma once
// A button drawn from four image-map cells, one per state (up, down, over,
// disabled), each tinted by its own colour. Until its size is set it takes
// the size of the cell it shows, so it follows a larger pressed picture.
#include <string>

#include "gui/widgets/Button.h"

class CellRef;
class ImageMap;

namespace HGUI {

class GraphicButton : public Button {
public:
  GraphicButton();
  ~GraphicButton() override;

  void update() override;
  void draw() override;

  // Names of registered cells; an unknown name leaves that state undrawn.
  void setImages(const std::string &up, const std::string &down, const std::string &over,
                 const std::string &disabled);
  void setDownColour(double r, double g, double b, double a);
  void setDisabledColour(double r, double g, double b, double a);
  // The current state's cell made current on its map, tinted with the
  // state's colour; null when the state has no cell.
  ImageMap *getStateImage();

private:
  void setTint(int state, double r, double g, double b, double a);
  // While auto-size is on: the size of the current state's cell.
  void fitToStateImage();

  // Not owned: they belong to the image-map registry.
  CellRef *cells_[4] = {nullptr, nullptr, nullptr, nullptr};
  double colours_[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
};

} // namespace HGUI
