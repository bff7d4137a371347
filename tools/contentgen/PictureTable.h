#pragma once
// Which picture of the emoji font each kind of thing is drawn from, and how
// (mirrored, turned, paled for the catalogue's tints, with a second picture
// on top). The table is the text file "kind_pictures.txt" beside this
// source: one row per picture name the catalogue asks for.
#include "tools/contentgen/ContentCanvas.h"
#include "tools/contentgen/EmojiFont.h"

#include <map>
#include <string>
#include <vector>

namespace contentgen {

struct PictureRow {
  std::string name;                 // a cell ("microscope") or a figure's prefix ("tyran_")
  std::vector<uint32_t> codepoints; // empty: the part is left blank
  std::string label;                // the picture's code points as written
  bool mirror = false, pale = false, round = false, rim = true;
  double paleFloor = 70;           // the darkest grey a pale picture keeps
  double turn = 0;                 // degrees, clockwise
  double squashX = 1, squashY = 1; // stretch of each side
  double opacity = 1;
  double outline = 0;              // a dark rim this many pixels wide, else a light one
  Rgba tint = Rgba(255, 255, 255); // multiplied in after paling
  // A second picture over the first, centred at (x, y) in fractions of the
  // first, its larger side `size` of the first's.
  std::vector<uint32_t> overlay;
  double overlayX = 0.5, overlayY = 0.5, overlaySize = 0.5;
  std::vector<double> crop; // left, top, right, bottom in fractions, or empty
  int line = 0;
};

class PictureTable {
public:
  // The table the generator was built with; throws ContentError on a row it
  // cannot read.
  static const PictureTable &instance();
  static PictureTable parse(const std::string &text, const std::string &source);

  const PictureRow *find(const std::string &name) const;
  const std::vector<PictureRow> &rows() const { return rows_; }

  // The row's picture from the font, made as the row says and cut to its
  // opaque part, at most `largest` pixels on its longer side. Empty when
  // the font lacks it or the row leaves the part blank.
  static Canvas draw(const EmojiFont &font, const PictureRow &row, int largest);

private:
  std::vector<PictureRow> rows_;
  std::map<std::string, size_t> byName_;
};

// Picture operations the rows use.
Canvas mirrored(const Canvas &c);
Canvas turned(const Canvas &c, double degrees);
// Smooth resampling to a new size (box filter when shrinking).
Canvas resized(const Canvas &c, int w, int h);
Canvas croppedToInk(const Canvas &c);
// The light rim round a picture, so that its shape shows on a dark floor.
extern const Rgba kRimColour;
// A rim of that colour round the opaque part.
Canvas outlined(const Canvas &c, double width, Rgba colour);
// The same size, scaled down and centred so that it fits within `largest`.
Canvas fitted(const Canvas &c, int largest);

} // namespace contentgen
