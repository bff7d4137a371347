/*
 * Adds a caption to the button's own drawing, in the over and down states only, so a disabled
 * button shows none.
 */
#include "frontend/levelselect/GraphicButtonHoverText.h"

#include "gui/text/Font.h"
#include "gui/text/Fonts.h"

GraphicButtonHoverText::~GraphicButtonHoverText() = default;

void GraphicButtonHoverText::draw() {
  HGUI::GraphicButton::draw();
  if (hoverText.empty() || (state_ != StateOver && state_ != StateDown))
    return;
  Font *font = Fonts::getInstance()->getFont(2);
  if (!font)
    return;
  const int left = getScreenLeft(), right = getScreenRight();
  // One font height above the top edge, so the text ends where the button begins.
  const int y = getScreenTop() - font->getHeight();
  // A black shadow one pixel down and right, then the white text.
  font->setColour(0, 0, 0, 1);
  font->drawCentered(hoverText, left + 1, right + 1, y + 1);
  font->setColour(1, 1, 1, 1);
  font->drawCentered(hoverText, left, right, y);
}
