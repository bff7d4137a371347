#pragma once
// A picture button that can show a line of text above itself while the
// pointer is over it or it is pressed. The level select's level buttons.
#include <string>

#include "gui/widgets/GraphicButton.h"

class GraphicButtonHoverText : public HGUI::GraphicButton {
public:
  ~GraphicButtonHoverText() override;
  void draw() override;
  virtual void setHoverText(const std::string &text) { hoverText = text; }
  const std::string &getHoverText() const { return hoverText; }

private:
  std::string hoverText;
};
