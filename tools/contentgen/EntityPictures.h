#pragma once
// Which picture each name the catalogue asks for is drawn from: the emoji
// font's, as kind_pictures.txt says, or our own drawing where the table has
// none, the font lacks it or the font is missing.
#include "tools/contentgen/CatalogueNames.h"
#include "tools/contentgen/ContentCanvas.h"
#include "tools/contentgen/PictureTable.h"

#include <map>
#include <set>
#include <string>

namespace contentgen {

class EntityPictures {
public:
  // At most this many pixels on a picture's longer side: about the font's
  // own size, so that the gallery and the victory grid show it sharp.
  static constexpr int kLargest = 128;

  EntityPictures(const PictureTable &table, const EmojiFont &font);

  bool fontAvailable() const { return font_.available(); }
  // The row for a single picture or a figure part, or null for our own
  // drawing. `cell` is the part's name without its action ("lava_1",
  // "tyran_foot_left"), `prefix` what its figure's parts share.
  const PictureRow *rowFor(const std::string &cell,
                           const std::string &prefix = std::string()) const;
  // The row's picture, drawn once; empty when the font has none for it.
  const Canvas &picture(const PictureRow &row);
  // Of a figure whose parts share `prefix`: the part that carries the
  // whole picture (its body, or the first part there is).
  static std::string mainPart(const std::set<std::string> &parts);

  // Names drawn from the font, for the report.
  void noteDrawn(const std::string &name, const PictureRow &row) { drawn_[name] = &row; }
  const PictureRow *drawnFor(const std::string &name) const;

  // The table of every gallery kind and what it was drawn from, and the
  // share drawn from the font.
  std::string report(const CatalogueNames &names, int &fromFont, int &kinds) const;

private:
  const PictureTable &table_;
  const EmojiFont &font_;
  std::map<const PictureRow *, Canvas> pictures_;
  std::map<std::string, const PictureRow *> drawn_;
};

} // namespace contentgen
