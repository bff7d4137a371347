#include "tools/contentgen/EntityContent.h"

#include "tools/contentgen/CatalogueNames.h"
#include "tools/contentgen/Content.h"
#include "tools/contentgen/EntityDrawing.h"
#include "tools/contentgen/EntityPictures.h"
#include "tools/contentgen/EntityShapes.h"
#include "tools/contentgen/EntityTexts.h"
#include "tools/contentgen/FigureDrawing.h"
#include "tools/contentgen/ThingDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace contentgen {

namespace {

// A picture from the font moves as a whole: it bobs while standing, rocks
// from foot to foot while walking and squashes as it fires.
AnimationFrameSpec pictureFrame(const std::string &action, int frame, int frames, double height) {
  AnimationFrameSpec f;
  f.interpolate = true;
  const double phase = 2 * kPi * frame / frames;
  if (action == "walk" || action == "shuffle") {
    const double amount = action == "shuffle" ? 0.5 : 1;
    f.angle = 5 * amount * std::sin(phase);
    f.offsetY = -0.03 * height * amount * std::fabs(std::sin(phase));
  } else if (action == "fire" || action == "erupt") {
    f.scale = frame % 2 ? 0.93 : 1.0;
  } else {
    f.offsetY = 0.015 * height * std::sin(phase);
  }
  return f;
}

// The table of what each gallery kind was drawn from: on the build's
// output, and beside the test pictures when the build has a folder for them.
void report(const EntityPictures &pictures, const CatalogueNames &names,
            const std::string &noFont) {
  int fromFont = 0, kinds = 0;
  const std::string table =
      noFont.empty() ? pictures.report(names, fromFont, kinds) : noFont + "\n";
  if (noFont.empty())
    std::fputs(table.c_str(), stdout);
  if (const char *folder = std::getenv("GAME_TEST_OUTPUT_DIR"); folder && *folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::ofstream out(std::string(folder) + "/kind_pictures_report.txt", std::ios::binary);
    out << table;
  }
}

} // namespace

void writeEntityContent(Content &content) {
  const CatalogueNames names = readCatalogueNames();
  const EmojiFont &font = EmojiFont::instance();
  const std::string noFont = font.available()
                                 ? std::string()
                                 : "contentgen: no emoji font (" + font.problem() +
                                       "): the catalogue's things are our own drawings";
  if (!noFont.empty())
    std::printf("%s\n", noFont.c_str());
  EntityPictures pictures(PictureTable::instance(), font);

  // Which definition draws which name, for its colour.
  std::map<std::string, const CatalogueFigure *> owner;
  for (const CatalogueFigure &f : names.figures) {
    if (!f.imageCell.empty() && !owner.count(f.imageCell))
      owner[f.imageCell] = &f;
    for (const std::string &a : f.animations)
      if (!owner.count(a))
        owner[a] = &f;
  }
  auto colourFor = [&](const std::string &name) {
    auto it = owner.find(name);
    return it != owner.end() ? hexColour(it->second->colour, it->second->name) : hashColour(name);
  };

  std::set<std::string> cells = names.cells;
  for (const char *goo : {"goohead", "gooeyes", "goopupils"})
    cells.insert(goo);
  std::set<std::string> animations = names.animations;
  animations.insert("goo");
  animations.insert("eyelid");

  ImageMapSheet &shadows = content.addSheet("entityshadows");
  shadows.setAlwaysNeeded(true);
  shadows.addCell(kShadowCell, shadowPicture());

  std::set<std::string> mainCells; // the one picture a definition is drawn from
  for (const CatalogueFigure &f : names.figures)
    if (!f.imageCell.empty() && f.animations.empty())
      mainCells.insert(f.imageCell);

  ImageMapSheet &things = content.addSheet("entitythings");
  std::map<std::string, Canvas> thingPictures;
  for (const std::string &cell : cells) {
    if (content.hasCell(cell))
      continue;
    Canvas picture;
    if (const PictureRow *row = pictures.rowFor(cell)) {
      picture = pictures.picture(*row);
      if (row->codepoints.empty())
        picture = Canvas(1, 1); // a layer the picture under it already shows
      else if (picture.width() > 0)
        pictures.noteDrawn(cell, *row);
    }
    if (picture.width() == 0) {
      int w, h;
      thingSize(cell, w, h);
      picture = Canvas(w, h);
      drawThing(picture, cell, colourFor(cell));
      // A thing's own picture gets the light rim the font's pictures have;
      // layers drawn over another keep to their place.
      if (mainCells.count(cell) && w == h) // long things keep their dark rims alone
        picture = outlined(picture, 2, kRimColour);
    }
    things.addCell(cell, picture);
    thingPictures[cell] = picture;
  }

  // The parts each figure has, so that one of them carries a whole picture.
  std::map<std::string, std::set<std::string>> figureParts;
  for (const std::string &animation : animations) {
    std::string action, part, cell;
    splitAnimation(animation, action, part, cell);
    figureParts[cell.substr(0, cell.size() - std::min(cell.size(), part.size()))].insert(part);
  }

  // Parts of animated figures: one cell per figure part, shared by its
  // standing, walking and firing animations, which move it by offsets.
  ImageMapSheet &parts = content.addSheet("entityparts");
  std::map<std::string, Canvas> partFrames;  // each part in its whole frame
  std::map<std::string, std::string> cellOf; // animation -> its part's cell
  std::set<std::string> partCells;
  for (const std::string &animation : animations) {
    std::string action, part, cell;
    splitAnimation(animation, action, part, cell);
    // "tyran_foot_left" -> "tyran_": what the figure's parts share.
    const std::string prefix =
        cell.size() > part.size() ? cell.substr(0, cell.size() - part.size()) : cell;
    const std::string partName = cell;
    cell = "fig_" + cell;
    const Rgba colour = colourFor(animation);
    // A picture from the font: the whole of it in one part, the figure's
    // other parts blank.
    const PictureRow *row = pictures.rowFor(partName, prefix == partName ? std::string() : prefix);
    const bool ownRow = row && pictures.rowFor(partName) == row;
    bool carries = row && !row->codepoints.empty() &&
                   (ownRow || part == EntityPictures::mainPart(figureParts[prefix]));
    const Canvas *picture = carries ? &pictures.picture(*row) : nullptr;
    if (carries && picture->width() == 0)
      row = nullptr, carries = false, picture = nullptr; // the font lacks it: our own drawing
    if (!partCells.count(cell) && !content.hasCell(cell)) {
      Canvas full;
      if (picture) {
        full = *picture;
        pictures.noteDrawn(animation, *row);
      } else if (row) {
        const Canvas &whole = row->codepoints.empty() ? Canvas() : pictures.picture(*row);
        full = Canvas(std::max(1, whole.width()), std::max(1, whole.height()));
      } else {
        full = Canvas(kFigureW, kFigureH);
        if (animation == "goo" || animation == "eyelid" || part == "whole" || action.empty())
          drawThing(full, animation, colour);
        else
          drawFigurePart(full, animation, part, prefix, colour);
      }
      partFrames[cell] = full;
      CellFrame frame;
      Canvas piece = trimmed(full, frame);
      parts.addCell(cell, piece, frame);
      partCells.insert(cell);
    } else if (picture) {
      pictures.noteDrawn(animation, *row);
    }
    cellOf[animation] = cell;
    AnimationSpec spec;
    spec.name = animation;
    const bool moving = !action.empty() && action != "stand";
    const int count = moving ? 4 : 2;
    spec.time = moving ? 0.6 : 1.6;
    for (int i = 0; i < count; ++i) {
      AnimationFrameSpec f = picture ? pictureFrame(action, i, count, picture->height())
                                     : moveFrame(part, action.empty() ? "walk" : action, i, count);
      if (animation == "eyelid")
        f.scale = i == 0 ? 1.0f : 0.2f;
      f.cellName = cell;
      spec.frames.push_back(f);
    }
    content.addAnimation(spec);
  }

  // Each figure whole, all its parts in their frames, for measuring.
  std::map<std::string, Canvas> figures;
  for (const CatalogueFigure &f : names.figures) {
    std::set<std::string> drawn;
    for (const std::string &a : f.animations) {
      auto cell = cellOf.find(a);
      if (cell == cellOf.end() || !drawn.insert(cell->second).second)
        continue;
      const Canvas &full = partFrames[cell->second];
      Canvas &whole = figures[f.name];
      if (whole.width() < full.width() || whole.height() < full.height()) {
        Canvas larger(std::max(whole.width(), full.width()),
                      std::max(whole.height(), full.height()));
        larger.blit(whole, 0, 0);
        whole = larger;
      }
      whole.blit(full, 0, 0);
    }
  }

  for (const std::string &key : names.texts)
    if (!content.hasString(key))
      content.addString(key, englishFor(key));

  // Sizes and shapes of every base definition and single-picture prop,
  // from its drawing: a prop without them has no body to touch or eat.
  // Things drawn from the font cast the shadow of their own outline.
  std::set<std::string> shadowCells;
  auto shadowFor = [&](const std::string &name, const Canvas &picture,
                       bool fromFont) -> std::string {
    if (!fromFont)
      return kShadowCell;
    const std::string cell = "shadow_" + name;
    if (shadowCells.insert(cell).second)
      shadows.addCell(cell, shadowOf(picture));
    return cell;
  };
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entityintersections>\n";
  for (const CatalogueFigure &f : names.figures) {
    if (!f.base && !f.picture && !f.futurePerson)
      continue;
    bool fromFont = false;
    for (const std::string &a : f.animations)
      fromFont = fromFont || pictures.drawnFor(a);
    auto whole = figures.find(f.name);
    if (whole != figures.end()) {
      xml += intersectionEntry(f.name, measure(whole->second, false),
                               shadowFor(f.name, whole->second, fromFont));
      continue;
    }
    // Pictures stacked on their centres, as the images representation draws them.
    std::vector<std::string> layers;
    if (!f.imageCell.empty())
      layers.push_back(f.imageCell);
    layers.insert(layers.end(), f.animations.begin(), f.animations.end());
    if (f.name.find("goo") != std::string::npos)
      layers.push_back("goohead");
    int w = 0, h = 0;
    bool round = true;
    for (const std::string &layer : layers) {
      auto it = thingPictures.find(layer);
      if (it == thingPictures.end())
        continue;
      w = std::max(w, it->second.width());
      h = std::max(h, it->second.height());
      round = round && roundKind(layer);
      fromFont = fromFont || pictures.drawnFor(layer);
    }
    if (w == 0)
      continue;
    Canvas stack(w, h);
    for (const std::string &layer : layers) {
      auto it = thingPictures.find(layer);
      if (it != thingPictures.end())
        stack.blit(it->second, (w - it->second.width()) / 2, (h - it->second.height()) / 2);
    }
    xml += intersectionEntry(f.name, measure(stack, round), shadowFor(f.name, stack, fromFont));
  }
  xml += "</entityintersections>\n";
  content.writeFile("entityintersections.xml", xml);
  report(pictures, names, noFont);
}

} // namespace contentgen
