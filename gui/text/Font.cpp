/*
 * Wraps one KTrueText renderer: loading brings the shared glyph set up to date and creates the
 * renderer, and the measuring and drawing methods forward to it. Until a renderer exists, drawing
 * does nothing and measuring answers a fixed value. After a draw, an installed watcher is told the
 * box covered, which is worked out here from measured sizes.
 */
#include "gui/text/Font.h"

#include "gui/app/DebugFile.h"
#include "gui/util/FileUtils.h"
#include "engine/src/generic/KTrueText.h"
#include "gui/data/StringTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Alignments the renderer knows; anything else is drawn left-aligned.
int checkedStyle(int style) { return style >= 0 && style <= 5 ? style : 0; }

// One watcher serves all fonts. It is not owned, so it must be uninstalled with null before it is
// destroyed.
TextDrawWatcher *g_drawWatcher = nullptr;

} // namespace

void Font::setDrawWatcher(TextDrawWatcher *watcher) { g_drawWatcher = watcher; }

// Uses the watcher without a null check, so callers test it first; that test also saves them the
// measuring when nobody is watching.
void Font::tellDrawn(const std::string &text, int left, int top, int right, int bottom) const {
  DrawnText drawn;
  drawn.font = this;
  drawn.text = text;
  drawn.left = left;
  drawn.top = top;
  drawn.right = right;
  drawn.bottom = bottom;
  g_drawWatcher->textDrawn(drawn);
}

Font::~Font() { delete text_; }

void Font::loadTrueTypeFont(const std::string &path, float kerning) {
  // Every character any text of the program uses goes into the glyph pages.
  // The set is worked out again only when the texts (or the set) changed
  // since the last font: the fonts load one after another from one table.
  static bool built = false;
  static unsigned long builtRevision = 0, builtSerial = 0;
  const StringTable *table = StringTable::getInstance();
  if (!built || table->getRevision() != builtRevision || KTrueText::getGlyphSetSerial() != builtSerial) {
    std::vector<std::string> strings = table->getAllStrings();
    // The pointers borrow the characters held by strings, so that vector must not change between
    // this loop and the call below.
    std::vector<const char *> pointers;
    pointers.reserve(strings.size());
    for (const std::string &s : strings)
      pointers.push_back(s.c_str());
    KTrueText::buildGlyphSet(static_cast<int>(pointers.size()), pointers.data(), 1);
    built = true;
    builtRevision = table->getRevision();
    // Read after the build, because a serial noted before it would look outdated if building
    // changes it, and the next font would build the set again.
    builtSerial = KTrueText::getGlyphSetSerial();
  }

  fileName_ = path;
  DebugFile *log = DebugFile::getInstance();
  log->write("loadTrueTypeFont: " + path);
  log->write(fileExists(path) ? "1" : "0");

  // A second load replaces the renderer. Height and colour were passed only to the old one and are
  // not kept here, so set them after loading.
  delete text_;
  text_ = new KTrueText(path.c_str());
  log->write("kTrueFont: " + std::to_string(reinterpret_cast<uintptr_t>(text_)));
  setKerning(kerning);
}

void Font::setHeight(int pixels) {
  if (text_)
    text_->setHeightPix(pixels);
}

int Font::getHeight() const {
  if (!text_)
    return 1;
  return std::max(1, text_->getHeightPix());
}

int Font::getSize() const { return text_ ? text_->getSizePix() : 0; }

void Font::setColour(double r, double g, double b, double a) {
  if (text_)
    text_->setColor(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                    static_cast<float>(a));
}

void Font::setKerning(float value) {
  // Rounds down, not towards zero: 1.7 becomes 1 and -0.5 becomes -1. NaN and infinities end up as
  // 0, while a finite 2.5e7 is limited to 1000000.
  double k = std::floor(static_cast<double>(value));
  // NaN or a huge value from a caller must not overflow the conversion.
  kerning_ = std::isfinite(k) ? static_cast<int>(std::clamp(k, -1.0e6, 1.0e6)) : 0;
}

int Font::getStringWidth(const std::string &text) const {
  if (!text_)
    return 1;
  return static_cast<int>(text_->getStringWidth(text.c_str(), getKerning(), 1.0f, -1));
}

void Font::limitToText(const std::string &text) {
  if (text_)
    text_->limitToText(text.c_str(), -1);
}

void Font::drawLeft(const std::string &text, int x, int y) const {
  if (!text_)
    return;
  text_->drawStringLeft(text.c_str(), x, y, getKerning(), -1);
  if (g_drawWatcher)
    tellDrawn(text, x, y, x + getStringWidth(text), y + getHeight());
}

void Font::drawRight(const std::string &text, int x, int y) const {
  if (!text_)
    return;
  text_->drawStringRight(text.c_str(), x, y, getKerning());
  if (g_drawWatcher)
    tellDrawn(text, x - getStringWidth(text), y, x, y + getHeight());
}

void Font::drawCentered(const std::string &text, int x1, int x2, int y) const {
  if (!text_)
    return;
  text_->drawStringCentered(text.c_str(), x1, x2, y, getKerning());
  if (g_drawWatcher) {
    // With x1 = 100, x2 = 300 and a width of 80, left is 100 + 120 / 2 = 160 and the box ends at
    // 240. A text wider than the span starts before x1.
    const int width = getStringWidth(text), left = x1 + (x2 - width - x1) / 2;
    tellDrawn(text, left, y, left + width, y + getHeight());
  }
}

void Font::drawMultiline(const std::string &text, int x1, int x2, int y, int style, float spacing,
                         int lineHeight) const {
  if (!text_)
    return;
  // Corrected once, so that the draw and the two measuring calls below use the same style;
  // getMultilineHeight corrects it the same way.
  style = checkedStyle(style);
  text_->drawMultiline(text.c_str(), x1, x2, y, style, spacing, lineHeight);
  if (g_drawWatcher) {
    // The widest line, placed as its alignment places it.
    const int widest = text_->multilineOp5(text.c_str(), x1, x2, y, style, spacing, lineHeight);
    // Style 1 ends the box at x2, style 2 centres it, and the others start it at x1. For x1 = 0,
    // x2 = 200 and a widest line of 120, left is 80, 40 or 0.
    const int left = style == 1 ? x2 - widest : style == 2 ? x1 + (x2 - x1 - widest) / 2 : x1;
    tellDrawn(text, left, y, left + widest,
              y + text_->multilineOp0(text.c_str(), x1, x2, y, style, spacing, lineHeight));
  }
}

int Font::getMultilineHeight(const std::string &text, int x1, int x2, int y, int style,
                             float spacing, int lineHeight) const {
  if (!text_)
    return 0;
  return text_->multilineOp0(text.c_str(), x1, x2, y, checkedStyle(style), spacing, lineHeight);
}
