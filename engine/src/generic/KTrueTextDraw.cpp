// KTrueText's drawing (each glyph a copy from its atlas page) and the
// pen positions of characters for carets and hits.
#include "engine/src/generic/KTrueText.h"
#include "engine/src/generic/KTrueTextShared.h"

#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KGraphicSDL.h"
#include "engine/sdl/KWindowSDL.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace ktruetext;

namespace {

// The next code point forward: ASCII in bytes or UTF-8 without the call.
inline uint32_t nextCodePoint(int encoding, const char *text, long *position) {
  // Plain ASCII means the same in both of these encodings, so one byte is one code point. A lead
  // byte of 0x80 or more, and text in another encoding, goes through the full decoder.
  if (encoding == 0 || encoding == 1) {
    const unsigned char byte = static_cast<unsigned char>(text[*position]);
    if (byte < 0x80) {
      // The terminator is not stepped over, so a further call at the end returns 0 again instead
      // of reading past the text.
      if (byte != 0)
        ++*position;
      return byte;
    }
  }
  return KTrueText::getNextCodePoint(encoding, text, position, true);
}

} // namespace

// ---------------------------------------------------------------- drawing

// The glyph copies of one draw, gathered page by page and handed to the
// page in order: a run of copies costs the page's setup once.
struct KTrueText::GlyphRun {
  // The margin is settled once per run, from the view at construction. Only the scaling and
  // rotating part of the transform counts: a view that merely shifts still gets 0, while a missing
  // window gets 1.
  explicit GlyphRun(KTrueText &font) : font(font) {
    // A glyph's last row and column on its page are a transparent margin,
    // which only a scaled copy reads (filtering blends it in at the edge);
    // unscaled, the alpha and additive blends leave its pixels as they were.
    const KWindowSDL *window = KWindowSDL::getGraphicsWindow();
    const KViewTransform *view = window ? &window->getViewTransform() : nullptr;
    margin = view && view->a == 1 && view->b == 0 && view->c == 0 && view->d == 1 ? 0.0f : 1.0f;
  }
  // Whatever is still gathered is drawn when the run leaves scope, so an early return in a drawing
  // method loses no glyphs.
  ~GlyphRun() { flush(); }
  // A copied run would hand the same gathered glyphs to the page a second time from its own
  // destructor.
  GlyphRun(const GlyphRun &) = delete;
  GlyphRun &operator=(const GlyphRun &) = delete;

  void add(const Glyph &g, float x, float y, float sx1, float sy1, float sx2, float sy2) {
    // Clipping in drawInRect can leave an empty or inverted source rectangle. Those end here, so
    // the caller need not test for them.
    if (sx2 <= sx1 || sy2 <= sy1)
      return;
    // Flushing on a page change, rather than sorting by page, keeps overlapping glyphs in text
    // order. The test for a full buffer comes before the store, so the 65th copy of a page lands
    // in slot 0. The initial page of -1 makes the first call flush an empty run, which does
    // nothing.
    if (g.page != page || count == kCopies) {
      flush();
      page = g.page;
    }
    copies[count++] = {sx1, sy1, sx2, sy2, x, y};
  }
  // A whole glyph at (x, y).
  void add(const Glyph &g, float x, float y) {
    // A glyph without pixels, such as a space, has x2 equal to x1. Without this test the margin
    // would turn it into a copy one pixel wide.
    if (g.x2 > g.x1)
      add(g, x, y, g.x1, g.y1, g.x2 + margin, g.y2 + margin);
  }

  void flush() {
    const int n = count;
    // The count is cleared first, so copies whose page has no graphic are dropped and not carried
    // into the next batch.
    count = 0;
    // pageGraphic also brings a stale texture up to date, so glyphs rendered just before this draw
    // reach the page here.
    KGraphicSDL *graphic = n > 0 ? font.pageGraphic(page) : nullptr;
    if (!graphic)
      return;
    // The page may be another font's as well: this font's colour first.
    Page &record = font.atlas_->pages[page];
    if (record.stateOf != &font) {
      font.applyPageState(graphic);
      record.stateOf = &font;
    }
    // alpha_ travels with each batch; applyPageState sets only the colour and blend mode.
    graphic->blitRectsF(copies, n, font.alpha_);
  }

  static constexpr int kCopies = 64;
  KTrueText &font;
  float margin = 1;
  int page = -1;
  int count = 0;
  KGraphicSDL::RectCopy copies[kCopies];
};

void KTrueText::drawLeft(const char *text, float x, float y, float spacing, int encoding, float scale,
                         bool roundPen) {
  if (!text || !ready())
    return;
  int enc = resolveEncoding(encoding);
  // Must come before the run starts. Rendering a pending glyph can rebuild the whole atlas, which
  // replaces the glyph table and moves glyphs between pages, so glyph pointers and gathered copies
  // from before would no longer match.
  if (atlas_->pendingCount > 0)
    renderGlyphsOf(text, enc);
  GlyphRun run(*this);
  float pen = x;
  long pos = 0;
  while (uint32_t c = nextCodePoint(enc, text, &pos)) {
    const Glyph *g = glyphFor(c);
    // A character with no glyph at all, not even the replacement, takes no room: neither spacing
    // nor advance is added.
    if (!g)
      continue;
    // Only the drawn position is rounded, never the pen, so fractions do not pile up. With advance
    // 7 and spacing 0.4 the pen runs 0, 7.4, 14.8 and the glyphs land at 0, 7, 15; a rounded pen
    // would put the third at 14.
    float left = roundPen ? roundHalfUp(pen) : pen;
    run.add(*g, left + g->xOffset, y + g->yOffset);
    // The scale applies to the advance and not to the spacing: advance 10, spacing 2 and scale 0.5
    // move the pen by 7. The glyph's own size and offsets are passed on unscaled.
    pen += spacing + g->advance * scale;
    if (c == 32)
      pen += spaceExtra_ * scale;
  }
}

void KTrueText::drawRight(const char *text, float rightX, float y, float spacing, int encoding, bool roundPen) {
  if (!text || !ready())
    return;
  int enc = resolveEncoding(encoding);
  if (atlas_->pendingCount > 0)
    renderGlyphsOf(text, enc);
  // Backward decoding has to start from the end of the text, so a first pass walks forward just to
  // find that position.
  long end = 0;
  while (getNextCodePoint(enc, text, &end, true) != 0) {
  }
  GlyphRun run(*this);
  float pen = rightX;
  long pos = end;
  while (uint32_t c = getNextCodePoint(enc, text, &pos, false)) {
    const Glyph *g = glyphFor(c);
    if (!g)
      continue;
    // The pen moves before the glyph is drawn, and the spacing goes with it, so the last character
    // also keeps its spacing from the edge: with rightX 100, advance 8 and spacing 1 it starts at
    // 91.
    pen -= spacing + g->advance;
    // Rounding down means a glyph never lands to the right of its exact position.
    float left = roundPen ? std::floor(pen) : pen;
    run.add(*g, left + g->xOffset, y + g->yOffset);
  }
}

void KTrueText::drawInRect(const char *text, float x1, float y1, float x2, float y2, float xOffset,
                           float yOffset, float spacing, int charIndex, KTextCharCallback callback,
                           void *user, int encoding, bool roundPen) {
  if (!text || !ready())
    return;
  int enc = resolveEncoding(encoding);
  if (atlas_->pendingCount > 0)
    renderGlyphsOf(text, enc);
  const float top = y1 + yOffset;
  const float lineHeight = static_cast<float>(getLineHeight());
  float pen = x1 + xOffset;
  int index = 0;
  long pos = 0;
  // What the callback draws goes over the glyphs before it and under those
  // after it.
  GlyphRun run(*this);
  while (uint32_t c = getNextCodePoint(enc, text, &pos, true)) {
    const Glyph *g = glyphFor(c);
    float left = roundPen ? roundHalfUp(pen) : pen;
    float advance = g ? g->advance : 0;
    // The first glyph starting at or beyond the right edge ends the draw. This stands before the
    // marked test, so a character out there gets no callback, and the end-of-text callback is
    // skipped too.
    if (g && left + g->xOffset >= x2)
      return;
    // The callback's third argument tells the moment: 0 before the marked character is drawn, 1
    // after it, 2 for a position at the end of the text. The box it gets is the full line height
    // and advance, without spacing and not clipped.
    bool marked = callback && index == charIndex;
    if (marked) {
      run.flush();
      callback(this, user, 0, left, top, left + advance, top + lineHeight);
    }
    if (g) {
      // Cut what lies outside the clip rectangle off the source.
      float dx = left + g->xOffset, dy = top + g->yOffset;
      float sx1 = g->x1, sy1 = g->y1, sx2 = g->x2, sy2 = g->y2;
      // The source loses as many columns as the target moves right. With x1 100, a glyph due at 96
      // whose source spans 10 to 20 is copied from 14 to 20 at 100.
      if (dx < x1) {
        sx1 += x1 - dx;
        dx = x1;
      }
      if (dy < y1) {
        sy1 += y1 - dy;
        dy = y1;
      }
      // Uses the start and target already cut on the left and top, so it must follow those steps.
      // Continuing the example with x2 at 103, the source ends at 17, three columns wide.
      sx2 = std::min(sx2, sx1 + (x2 - dx));
      sy2 = std::min(sy2, sy1 + (y2 - dy));
      run.add(*g, dx, dy, sx1, sy1, sx2, sy2);
      pen += spacing + advance;
    }
    if (c == 32)
      pen += spaceExtra_;
    if (marked) {
      run.flush();
      callback(this, user, 1, left, top, left + advance, top + lineHeight);
    }
    // Characters without a glyph count as well, so charIndex is a position in code points, not in
    // drawn glyphs or bytes.
    ++index;
  }
  // An index at or past the length means the end of the text, reported as a box of zero width at
  // the pen. Empty text with index 0 gives one at the starting position.
  if (callback && charIndex >= index) {
    run.flush();
    float left = roundPen ? roundHalfUp(pen) : pen;
    callback(this, user, 2, left, top, left, top + lineHeight);
  }
}

void KTrueText::drawStringLeft(const char *text, int x, int y, float spacing, int encoding) {
  // Coordinates are halved in the public methods and not in drawLeft, drawRight or drawInRect, so
  // a method that forwards to another public one must leave the halving to it. The spacing is
  // passed on as given.
  if (halfRes_)
    halve(x, y);
  drawLeft(text, static_cast<float>(x), static_cast<float>(y), spacing, encoding, 1, true);
}

void KTrueText::drawStringLeftF(const char *text, float x, float y, float spacing, int encoding, float scale) {
  if (halfRes_)
    halve(x, y);
  drawLeft(text, x, y, spacing, encoding, scale, false);
}

void KTrueText::drawStringRight(const char *text, int rightX, int y, float spacing) {
  if (halfRes_)
    halve(rightX, y);
  drawRight(text, static_cast<float>(rightX), static_cast<float>(y), spacing, -1, true);
}

void KTrueText::drawStringRightF(const char *text, float rightX, float y, float spacing) {
  if (halfRes_)
    halve(rightX, y);
  drawRight(text, rightX, y, spacing, -1, false);
}

void KTrueText::drawStringCentered(const char *text, int x1, int x2, int y, float spacing) {
  int w = static_cast<int>(getStringWidth(text, spacing, 1, -1));
  // The coordinates are still unhalved here, since drawStringLeft does that. For x1 10, x2 110 and
  // width 40 the text starts at 40; text wider than the range sticks out on both sides.
  drawStringLeft(text, x1 + (x2 - w - x1) / 2, y, spacing, -1);
}

void KTrueText::drawStringCenteredF(const char *text, float x1, float x2, float y, float spacing) {
  float w = getStringWidth(text, spacing, 1, -1);
  drawStringLeftF(text, x1 + (x2 - w - x1) / 2, y, spacing, -1, 1);
}

void KTrueText::drawStringInRect(const char *text, int x1, int y1, int x2, int y2, int xOffset, int yOffset,
                                 float spacing, int charIndex, KTextCharCallback callback, void *user,
                                 int encoding) {
  if (halfRes_)
    halve(x1, y1, x2, y2, xOffset, yOffset);
  drawInRect(text, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
             static_cast<float>(y2), static_cast<float>(xOffset), static_cast<float>(yOffset), spacing,
             charIndex, callback, user, encoding, true);
}

void KTrueText::drawStringInRectF(const char *text, float x1, float y1, float x2, float y2, float xOffset,
                                  float yOffset, float spacing, int charIndex, KTextCharCallback callback,
                                  void *user, int encoding) {
  if (halfRes_)
    halve(x1, y1, x2, y2, xOffset, yOffset);
  drawInRect(text, x1, y1, x2, y2, xOffset, yOffset, spacing, charIndex, callback, user, encoding, false);
}

// Numbers are plain ASCII whatever the glyph set's encoding.
namespace {
struct NumberText {
  char text[16];
  explicit NumberText(long number) { std::snprintf(text, sizeof text, "%ld", number); }
};
} // namespace

void KTrueText::drawNumberLeft(long number, int x, int y, float spacing) {
  // The temporary lives until the end of the full statement, so its text stays valid throughout
  // the call.
  drawStringLeft(NumberText(number).text, x, y, spacing, 0);
}

void KTrueText::drawNumberLeftF(long number, float x, float y, float spacing) {
  drawStringLeftF(NumberText(number).text, x, y, spacing, 0, 1);
}

void KTrueText::drawNumberRight(long number, int rightX, int y, float spacing) {
  // Calls drawRight directly because drawStringRight has no encoding parameter to pass 0 through;
  // the halving therefore has to happen here.
  if (halfRes_)
    halve(rightX, y);
  drawRight(NumberText(number).text, static_cast<float>(rightX), static_cast<float>(y), spacing, 0, true);
}

void KTrueText::drawNumberRightF(long number, float rightX, float y, float spacing) {
  if (halfRes_)
    halve(rightX, y);
  drawRight(NumberText(number).text, rightX, y, spacing, 0, false);
}

void KTrueText::drawNumberCentered(long number, int x1, int x2, int y, float spacing) {
  // A named object, because the same digits are first measured and then drawn.
  NumberText n(number);
  int w = static_cast<int>(getStringWidth(n.text, spacing, 1, 0));
  drawStringLeft(n.text, x1 + (x2 - w - x1) / 2, y, spacing, 0);
}

void KTrueText::drawNumberCenteredF(long number, float x1, float x2, float y, float spacing) {
  NumberText n(number);
  float w = getStringWidth(n.text, spacing, 1, 0);
  drawStringLeftF(n.text, x1 + (x2 - w - x1) / 2, y, spacing, 0, 1);
}

// ---------------------------------------------------------------- positions

// Walks a text character by character as drawing moves the pen, in the
// caller's units (advances doubled at half resolution).
struct KTrueText::PenWalk {
  PenWalk(KTrueText &font, const char *text, int encoding, float start, float spacing)
      : font(font), text(text), encoding(font.resolveEncoding(encoding)), pen(start),
        factor(font.resolutionFactor()), spacing(spacing) {}
  // After a successful call, pen is still the left edge of the character just read; step moves it
  // on. At the end of the text the glyph and advance of the last character remain, so step must
  // not follow a false result.
  bool next() {
    c = getNextCodePoint(encoding, text, &pos, true);
    if (c == 0)
      return false;
    glyph = font.glyphFor(c);
    advance = glyph ? glyph->advance * factor : 0;
    ++index;
    return true;
  }
  // Moves the pen as drawInRect does, extra space included even where the space has no glyph. With
  // factor 2, advance 8 and spacing 1 the pen moves by 18.
  void step() {
    if (glyph)
      pen += spacing * factor + advance;
    if (c == 32)
      pen += font.spaceExtra_ * factor;
  }
  KTrueText &font;
  const char *text;
  int encoding;
  long pos = 0;
  float pen;
  float factor;
  float spacing;
  uint32_t c = 0;
  const Glyph *glyph = nullptr;
  float advance = 0;
  // Starts before the first character, so index + 1 after the walk is the length, 0 for empty
  // text.
  int index = -1;
};

bool KTrueText::characterSpan(const char *text, float start, float spacing, int index, int encoding,
                              bool roundPen, float *outX1, float *outX2) {
  if (!text || !ready())
    return false;
  // Glyphs still waiting to be rendered need no rendering here: their advances are known from the
  // moment the set is placed.
  PenWalk walk(*this, text, encoding, start, spacing);
  while (walk.next()) {
    if (walk.index == index) {
      float left = roundPen ? roundHalfUp(walk.pen) : walk.pen;
      *outX1 = left;
      *outX2 = left + walk.advance;
      return true;
    }
    walk.step();
  }
  // The position just after the last character is valid and gives a zero-width span, as a caret
  // needs. A negative index or one further out fails.
  if (index == walk.index + 1) {
    float left = roundPen ? roundHalfUp(walk.pen) : walk.pen;
    *outX1 = left;
    *outX2 = left;
    return true;
  }
  return false;
}

bool KTrueText::getCharacterSpan(const char *text, int x, int, int xOffset, float spacing, int index,
                                 int *outX1, int *outX2, int encoding) {
  float a = 0, b = 0;
  bool found = characterSpan(text, static_cast<float>(x + xOffset), spacing, index, encoding, true, &a, &b);
  // On failure both edges fall back to x itself, without xOffset, and are still written to the
  // outputs.
  if (!found)
    a = b = static_cast<float>(x);
  if (outX1)
    *outX1 = static_cast<int>(a);
  if (outX2)
    *outX2 = static_cast<int>(b);
  return found;
}

bool KTrueText::getCharacterSpanF(const char *text, float x, float, float xOffset, float spacing, int index,
                                  float *outX1, float *outX2, int encoding) {
  float a = 0, b = 0;
  bool found = characterSpan(text, x + xOffset, spacing, index, encoding, false, &a, &b);
  if (!found)
    a = b = x;
  if (outX1)
    *outX1 = a;
  if (outX2)
    *outX2 = b;
  return found;
}

int KTrueText::characterIndexAt(const char *text, float start, float spacing, float pixelX, bool clamp,
                                int encoding) {
  if (!text || !ready())
    return -1;
  if (clamp && pixelX < start)
    return 0;
  PenWalk walk(*this, text, encoding, start, spacing);
  while (walk.next()) {
    // Positive spacing belongs to the character before it, so gaps are hit as well. Negative
    // spacing does not shrink the cell although the pen does move back: with advance 8 and spacing
    // -2 the cells are 0 to 8 and 6 to 14, and pixel 7 goes to the first. Without a glyph or extra
    // space the cell is empty and cannot be hit.
    float cell = walk.glyph ? walk.advance + std::max(spacing, 0.0f) * walk.factor : 0;
    if (walk.c == 32)
      cell += std::max(spaceExtra_, 0.0f) * walk.factor;
    if (pixelX >= walk.pen && pixelX < walk.pen + cell)
      return walk.index;
    walk.step();
  }
  const int length = walk.index + 1;
  // One space's width beyond the text still counts as its end, even without clamp. Further out,
  // only clamp yields the length.
  const Glyph *blank = glyphFor(32);
  if (blank && pixelX >= walk.pen && pixelX < walk.pen + blank->advance * walk.factor)
    return length;
  return clamp ? length : -1;
}

int KTrueText::getCharacterIndexAt(const char *text, int x, int, int xOffset, float spacing, int pixelX,
                                   bool clamp, int encoding) {
  return characterIndexAt(text, static_cast<float>(x + xOffset), spacing, static_cast<float>(pixelX), clamp,
                          encoding);
}

int KTrueText::getCharacterIndexAtF(const char *text, float x, float, float xOffset, float spacing,
                                    float pixelX, bool clamp, int encoding) {
  return characterIndexAt(text, x + xOffset, spacing, pixelX, clamp, encoding);
}
