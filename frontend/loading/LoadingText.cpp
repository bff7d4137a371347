#include "frontend/loading/LoadingText.h"

#include "gui/data/StringTable.h"
#include "gui/text/Font.h"
#include "gui/text/Fonts.h"

LoadingText::~LoadingText() { destroy(); }

void LoadingText::prepare() {
  if (!font)
    font = Fonts::createLoadingFont();
}

void LoadingText::draw(float r, float g, float b) {
  prepare();
  if (!font)
    return;
  const int w = HGUI::settings().getWidth();
  const int h = HGUI::settings().getScreenHeight();
  const std::string text = StringTable::getInstance()->getString("startgameloading");
  // The font shows nothing else: a page of this text's glyphs is quicker
  // to make than one of the whole set.
  font->limitToText(text);
  font->setColour(r, g, b, 1.0);
  font->drawCentered(text, w / 2, w / 2, h - 84);
}

void LoadingText::destroy() {
  delete font;
  font = nullptr;
}
