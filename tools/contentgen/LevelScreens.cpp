/*
 * Draws the level-select map on one canvas and stores it as two PNG halves with an XML that places
 * them side by side. The stops come from the level definitions, so painted pads and level buttons
 * share coordinates. Both roads become plain lists of stops, which are then walked once per layer,
 * from land patches through road lines to pads, because later strokes cover earlier ones. The
 * comic pages use the same splitting function.
 */
#include "tools/contentgen/LevelScreens.h"

#include "tools/contentgen/Content.h"
#include "tools/contentgen/LevelArt.h"
#include "tools/contentgen/LevelSet.h"
#include "world/levels/LevelDefinitions.h"

#include <string>
#include <vector>

namespace contentgen {

namespace {

const int kPageW = 1366, kPageH = 768;

Rgba eraColour(Era era) {
  switch (era) {
  case Era::Lab:
    return Rgba(200, 210, 220);
  case Era::Dino:
    return Rgba(110, 150, 70);
  case Era::Egypt:
    return Rgba(220, 190, 120);
  case Era::Rome:
    return Rgba(190, 120, 100);
  case Era::Japan:
    return Rgba(220, 160, 180);
  case Era::Future:
    return Rgba(90, 120, 190);
  }
  // Reached only by a value outside the enum, which is drawn in neutral grey.
  return Rgba(128, 128, 128);
}

struct Stop {
  int x, y;
  Era era;
};

// Keeps the list's order, since the road later joins each stop to the one before it.
std::vector<Stop> stops(const LevelDefinitions::List &list) {
  std::vector<Stop> out;
  for (const auto &def : list)
    out.push_back({def->mapX, def->mapY, eraOfLevel(def->id)});
  return out;
}

Canvas levelScreen() {
  Canvas c(kPageW, kPageH);
  c.gradientRect(0, 0, kPageW, kPageH, Rgba(44, 60, 84), Rgba(22, 30, 44));
  LevelDefinitions *table = LevelDefinitions::getInstance();
  const std::vector<Stop> one = stops(table->getMapLevels());
  const std::vector<Stop> two = stops(table->getTwoPlayerMapLevels());
  // Everything needed was copied into the stops above, so nothing below touches the definitions
  // once the instance is deleted.
  LevelDefinitions::deleteInstance();
  // Each era's land: soft patches round its stops.
  for (const std::vector<Stop> *road : {&one, &two})
    for (const Stop &s : *road)
      c.disc(s.x, s.y, 70, eraColour(s.era).withAlpha(70));
  // A second pass over all stops, so that no neighbour's wide patch is laid over a darker core.
  for (const std::vector<Stop> *road : {&one, &two})
    for (const Stop &s : *road)
      c.disc(s.x, s.y, 44, eraColour(s.era).shade(-0.2).withAlpha(120));
  // The road, one player's in front.
  for (const std::vector<Stop> *road : {&two, &one}) {
    const Rgba colour = road == &one ? Rgba(236, 222, 180) : Rgba(180, 170, 140, 180);
    // Starting at 1 means a road with no stop or a single one draws no line.
    for (size_t i = 1; i < road->size(); ++i)
      c.line((*road)[i - 1].x, (*road)[i - 1].y, (*road)[i].x, (*road)[i].y, road == &one ? 10 : 6, colour);
  }
  // A pad under every button.
  for (const std::vector<Stop> *road : {&two, &one})
    for (const Stop &s : *road) {
      c.disc(s.x, s.y, 30, Rgba(40, 36, 30, 200));
      c.ring(s.x, s.y, 30, 3, eraColour(s.era));
    }
  return c;
}

} // namespace

void writeChunkedHalves(Content &content, const std::string &name, const Canvas &picture) {
  // An odd width gives its extra column to the second half: 1366 splits into 683 and 683, 1367
  // into 683 and 684.
  const int half = picture.width() / 2;
  std::string xml = "<chunkedimage width=\"" + std::to_string(picture.width()) + "\" height=\"" +
                    std::to_string(picture.height()) + "\">\n";
  for (int part = 0; part < 2; ++part) {
    const int w = part == 0 ? half : picture.width() - half;
    Canvas piece(w, picture.height());
    // The second piece shifts the picture left by half, so its column 683 lands at 0; dstX in the
    // XML undoes that shift.
    piece.copy(picture, -part * half, 0);
    const std::string file = name + (part == 0 ? "a" : "b");
    content.writePng("graphics/" + file + ".png", piece);
    xml += "  <file name=\"" + file + "\">\n    <chunk srcX1=\"0\" srcY1=\"0\" srcX2=\"" +
           std::to_string(w) + "\" srcY2=\"" + std::to_string(picture.height()) + "\" dstX=\"" +
           std::to_string(part * half) + "\" dstY=\"0\"/>\n  </file>\n";
  }
  content.writeFile("graphics/" + name + ".xml", xml + "</chunkedimage>\n");
}

void writeLevelScreens(Content &content) { writeChunkedHalves(content, "levelscreen1366", levelScreen()); }

} // namespace contentgen
