/*
 * Copies installed system fonts into the content's fonts folder under fixed file names, as listed
 * in a small table of names and sources.
 */
#include "tools/contentgen/FontContent.h"

#include "tools/contentgen/Content.h"

namespace contentgen {

namespace {

struct FontCopy {
  const char *name;   // in the fonts folder
  const char *source; // installed by tools/install-deps.sh
};

const FontCopy kFonts[] = {
    {"ar.mf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"of.mf", "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"},
    {"sf.mf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"internationalfont.mf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    // DejaVu has no Japanese glyphs.
    {"japanesefont.mf", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"},
};

} // namespace

void writeFontContent(Content &content) {
  // Two names share one source, so the same font is copied twice; another slot needs only another
  // row.
  for (const FontCopy &font : kFonts)
    content.copyFile(font.source, std::string("fonts/") + font.name);
}

} // namespace contentgen
