#pragma once
// Pictures, animations, sounds and a game window for the tests of what
// entities look like and sound like.
//
// The art: one sheet "ents" of solid cells (each in its own colour), named
// cells for the goo and two eatables, and animations built from them; the
// registries are created from it and destroyed with the fixture.
#include "entities/entity/ElementEntity.h"
#include "entities/host/EntityHost.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/image/ImageMaps.h"
#include "gui/particles/LevelPartConversion.h"
#include "gui/particles/ParticleEngine.h"
#include "gui/time/FrameTimer.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/engine/GraphicTestSupport.h"
#include "tests/support/TestSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace visualtest {

// One solid cell of the sheet.
struct SheetCell {
  const char *name;
  int x1, y1, x2, y2;
  graphictest::Rgba colour;
};

// Cells 0..7 along the top row of a 128 x 32 sheet.
inline const std::vector<SheetCell> &sheetCells() {
  static const std::vector<SheetCell> cells = {
      {"goobody", 0, 0, 20, 20, {0, 0, 255, 255}},
      {"goohead", 20, 0, 26, 6, {255, 255, 255, 255}},
      {"gooeyes", 30, 0, 34, 4, {255, 255, 0, 255}},
      {"goopupils", 40, 0, 42, 2, {255, 0, 255, 255}},
      {"flask", 50, 0, 66, 16, {255, 0, 0, 255}},
      {"box", 70, 0, 80, 10, {0, 255, 0, 255}},
      {"lid", 80, 0, 84, 4, {0, 255, 255, 255}},
      {"limb", 90, 0, 100, 10, {128, 128, 128, 255}},
  };
  return cells;
}

inline std::string imageMapsXml(bool withGooCells) {
  std::string xml = "<imagemaps><imagemap name=\"ents\" width=\"128\" height=\"32\">";
  for (const SheetCell &c : sheetCells()) {
    const std::string name = c.name;
    const bool gooCell = name == "goohead" || name == "gooeyes" || name == "goopupils";
    xml += "<cell " + std::string(withGooCells || !gooCell ? "name=\"" + name + "\" " : "") +
           "x1=\"" + std::to_string(c.x1) + "\" y1=\"" + std::to_string(c.y1) + "\" x2=\"" +
           std::to_string(c.x2) + "\" y2=\"" + std::to_string(c.y2) + "\"/>";
  }
  return xml + "</imagemap></imagemaps>";
}

// Animations: the goo's body and eyelid, and parts whose priorities and
// times the tests choose ("walk_*" loop over 1 s, "fire_*" play once).
inline std::string animationDefsXml(bool withGooAnimations) {
  std::string xml = "<animationdefs>";
  if (withGooAnimations) {
    xml += "<animationdef name=\"goo\" looping=\"true\" time=\"2\"><frame "
           "cellname=\"goobody\"/></animationdef>";
    xml += "<animationdef name=\"eyelid\" time=\"0.2\"><frame cellname=\"lid\"/></animationdef>";
  }
  // Priority 5 in the first half of the cycle, 1 in the second.
  xml += "<animationdef name=\"walk_arm\" looping=\"true\" time=\"1\" priority=\"3\">"
         "<frame cellname=\"limb\" priority=\"5\"/><frame cellname=\"limb\" "
         "priority=\"1\"/></animationdef>";
  xml +=
      "<animationdef name=\"walk_body\" looping=\"true\" time=\"1\" priority=\"3\" extentx1=\"-7\" "
      "extentx2=\"9\" extenty1=\"-4\" extenty2=\"6\"><frame cellname=\"box\"/></animationdef>";
  xml += "<animationdef name=\"walk_head\" looping=\"true\" time=\"1\" priority=\"3\" "
         "extentx1=\"-12\" "
         "extentx2=\"2\" extenty1=\"-9\" extenty2=\"1\"><frame cellname=\"flask\"/></animationdef>";
  xml += "<animationdef name=\"fire_body\" time=\"0.1\"><frame cellname=\"box\"/></animationdef>";
  return xml + "</animationdefs>";
}

// The registries over the art, for one test.
class Art {
public:
  explicit Art(bool withGooArt = true) {
    ImageMaps::destroy();
    AnimationDefs::destroy();
    testsupport::writeFile(dir.file("imagemaps.xml"), imageMapsXml(withGooArt));
    testsupport::writeFile(dir.file("animationdefs.xml"), animationDefsXml(withGooArt));
    graphictest::Picture sheet(128, 32, 4);
    for (const SheetCell &c : sheetCells())
      sheet.fill(c.x1, c.y1, c.x2, c.y2, {c.colour.r, c.colour.g, c.colour.b, c.colour.a});
    sheet.writePng(dir.file("ents.png"));
    ImageMaps::createInstance(dir.path() + "/");
    AnimationDefs::createInstance(dir.path() + "/");
  }
  ~Art() {
    AnimationDefs::destroy();
    ImageMaps::destroy();
  }
  // Loads the sheet's picture (needs a renderer), unfiltered.
  void loadPictures() {
    ImageMap *map = ImageMaps::getInstance()->getImageMap("ents");
    map->load();
    if (map->isLoaded())
      map->getTexture()->setTextureFiltering(false);
  }

private:
  testsupport::TempDir dir;
};

// Sounds and a game window, installed for the fixture's lifetime.
class World : public FakeSounds, public EntityGameWindowHost {
public:
  World() : FakeSounds({"bigstepa", "chomp", "boom", "ouch"}, {"hum", "humfirst"}) {
    EntityHost host;
    host.sounds = this;
    host.gameWindow = this;
    installEntityHost(host);
  }

  bool nearestGooPosition(const Point &, Point &out) override {
    if (!hasGoo)
      return false;
    out = goo;
    return true;
  }
  ParticleEngine *getParticles() override { return particles.get(); }
  const LevelPartConversion *getPartConversion(const ElementEntity &) override {
    return conversion;
  }
  bool getHelperArrowTarget(const ElementEntity &, Point &target) override {
    if (!hasArrow)
      return false;
    target = arrowTarget;
    return true;
  }

  bool hasGoo = false;
  Point goo;
  bool hasArrow = false;
  Point arrowTarget;
  std::unique_ptr<ParticleEngine> particles;
  const LevelPartConversion *conversion = nullptr;
};

// The game step for one test, back to its old value afterwards.
class GameStep {
public:
  explicit GameStep(double step) : old(g_gameStep) { g_gameStep = step; }
  ~GameStep() { g_gameStep = old; }

private:
  double old;
};

} // namespace visualtest
