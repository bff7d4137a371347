/*
 * Matches catalogue names to rows of the picture table, renders each row's font picture once and
 * remembers which names were really drawn from it. The report is built from those remembered
 * names, so it is complete only after the drawing is done. Rows are known by their address
 * throughout, so the table must outlive this object and must not move its rows.
 */
#include "tools/contentgen/EntityPictures.h"

#include "tools/contentgen/EntityTexts.h"

#include <cstdio>
#include <vector>

namespace contentgen {

EntityPictures::EntityPictures(const PictureTable &table, const EmojiFont &font)
    : table_(table), font_(font) {}

const PictureRow *EntityPictures::rowFor(const std::string &cell, const std::string &prefix) const {
  // With no font every name gets null, which sends the caller to its own drawings.
  if (!font_.available())
    return nullptr;
  // A part's own row wins over its figure's: "tyran_foot_left" is looked up before "tyran_".
  if (const PictureRow *row = table_.find(cell))
    return row;
  return prefix.empty() ? nullptr : table_.find(prefix);
}

const Canvas &EntityPictures::picture(const PictureRow &row) {
  auto it = pictures_.find(&row);
  // An empty result is cached too, so a picture the font lacks is not tried again. References
  // handed out stay valid as the map grows, since std::map does not move its elements.
  if (it == pictures_.end())
    it = pictures_.emplace(&row, PictureTable::draw(font_, row, kLargest)).first;
  return it->second;
}

std::string EntityPictures::mainPart(const std::set<std::string> &parts) {
  // The order is the priority: a figure with "body_lower" and "body_1" is carried by "body_1".
  // With none of these, the alphabetically first part is taken.
  for (const char *part :
       {"body", "body_upper", "body_1", "body_middle", "body_lower", "whole", "bottom"})
    if (parts.count(part))
      return part;
  return parts.empty() ? std::string() : *parts.begin();
}

const PictureRow *EntityPictures::drawnFor(const std::string &name) const {
  auto it = drawn_.find(name);
  return it == drawn_.end() ? nullptr : it->second;
}

std::string EntityPictures::report(const CatalogueNames &names, int &fromFont, int &kinds) const {
  std::map<int, const CatalogueFigure *> gallery;
  // emplace keeps the first figure for a gallery index and ignores later ones, so kinds counts
  // distinct indexes; negative indexes are left out.
  for (const CatalogueFigure &f : names.figures)
    if (f.galleryIndex >= 0)
      gallery.emplace(f.galleryIndex, &f);
  fromFont = 0;
  kinds = int(gallery.size());
  std::string out = "kind  name                            definition                  picture\n";
  for (const auto &[index, f] : gallery) {
    // The kind's first picture that came from the font.
    std::vector<std::string> layers;
    if (!f->imageCell.empty())
      layers.push_back(f->imageCell);
    layers.insert(layers.end(), f->animations.begin(), f->animations.end());
    const PictureRow *row = nullptr;
    // The image cell is tried before the animations, and row ends as null when no layer was noted
    // as drawn.
    for (const std::string &layer : layers)
      if ((row = drawnFor(layer)))
        break;
    fromFont += row != nullptr;
    std::string picture = "our own drawing";
    if (row) {
      picture = row->label + " (U+";
      for (size_t i = 0; i < row->codepoints.size(); ++i) {
        char hex[16];
        // The first "U+" is already written above, so only later code points bring their own:
        // 1F9D1 and 200D read "U+1F9D1 U+200D".
        std::snprintf(hex, sizeof hex, "%s%04X", i ? " U+" : "", unsigned(row->codepoints[i]));
        picture += hex;
      }
      picture += ")";
    }
    char line[512];
    std::snprintf(line, sizeof line, "%4d  %-30.30s  %-26.26s  %s\n", index,
                  englishFor(f->displayKey).c_str(), f->name.c_str(), picture.c_str());
    out += line;
  }
  char total[160];
  // Three of four kinds print as 75 %; an empty gallery prints 0 % instead of dividing by zero.
  std::snprintf(total, sizeof total,
                "%d of %d gallery kinds (%.0f %%) drawn from the emoji font's pictures\n", fromFont,
                kinds, kinds ? 100.0 * fromFont / kinds : 0.0);
  out += total;
  return out;
}

} // namespace contentgen
