/*
 * Draws the loading text through one shared object, made on first use and made anew if asked for
 * after destroyInstance().
 */
#include "frontend/loading/LoadingDisplay.h"

#include "gui/data/StringTable.h"
#include "gui/text/Font.h"
#include "gui/text/Fonts.h"

namespace {
LoadingDisplay *g_instance = nullptr;
}

LoadingDisplay *LoadingDisplay::getInstance() {
  if (!g_instance)
    g_instance = new LoadingDisplay();
  return g_instance;
}

void LoadingDisplay::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

void LoadingDisplay::draw() {
  Font *font = Fonts::getInstance()->getFont(2);
  if (!font)
    return;
  const std::string text = StringTable::getInstance()->getString("ingameloading");
  // The shadow goes first, one pixel right and down, so that the white text lies over it.
  font->setColour(0, 0, 0.2, 1.0);
  font->drawLeft(text, 21, 21);
  font->setColour(1, 1, 1, 1);
  font->drawLeft(text, 20, 20);
}
