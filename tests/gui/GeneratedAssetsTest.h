#pragma once
// The generated assets read by the game's own readers, in a window: the
// pictures, the texts, and the fonts that render the texts' characters.
#include "gui/anim/AnimationDefs.h"
#include "gui/data/XmlDocument.h"
#include "gui/text/Font.h"
#include "tests/gui/WidgetTestSupport.h"

#include <string>

class GeneratedAssetsTest : public widgettest::WidgetTest {
protected:
  void SetUp() override {
    WidgetTest::SetUp();
    const std::string assets = GAME_ASSETS_DIR;
    ImageMaps::destroy();
    Fonts::destroy();
    AnimationDefs::destroy();
    maps = ImageMaps::createInstance(assets + "graphics/");
    // The texts first: the fonts render the characters they hold.
    XmlDocument strings;
    ASSERT_TRUE(strings.loadFile(assets + "strings.xml"));
    StringTable::getInstance()->load(strings);
    Fonts::createInstance(assets + "fonts/");
  }
  void TearDown() override {
    AnimationDefs::destroy();
    WidgetTest::TearDown();
  }
  ImageMaps *maps = nullptr;
};
