// KTrueText's glyphs: rendered by FreeType (on a worker ahead of need, or
// at the first measure or draw), packed into the atlas pages that fonts of
// one file, size and glyph set share, and looked up by code point.
#include "engine/src/generic/KTrueText.h"
#include "engine/src/generic/KTrueTextShared.h"

#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KGraphicSDL.h"
#include "engine/src/generic/KWorkerPool.h"

#include FT_BITMAP_H
#include FT_SIZES_H

#include <algorithm>
#include <cstring>

using namespace ktruetext;

namespace {

// Big text gets bigger pages.
int pageSizeFor(int heightPix) { return heightPix >= 20 ? 512 : 256; }

int smallestPowerOfTwo(int extent) {
  int size = 4;
  while (size < extent)
    size *= 2;
  return size;
}

// 8-bit coverage of one bitmap row; false for pixel modes we cannot read.
bool coverageRow(const FT_Bitmap &bm, int row, uint8_t *out, int count) {
  int pitch = bm.pitch;
  const unsigned char *line = pitch >= 0 ? bm.buffer + static_cast<long>(row) * pitch
                                         : bm.buffer + static_cast<long>(bm.rows - 1 - row) * -pitch;
  switch (bm.pixel_mode) {
  case FT_PIXEL_MODE_GRAY:
    if (bm.num_grays == 256 || bm.num_grays <= 1) {
      std::memcpy(out, line, count);
    } else {
      for (int i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(std::min(255, line[i] * 255 / (bm.num_grays - 1)));
    }
    return true;
  case FT_PIXEL_MODE_MONO:
    for (int i = 0; i < count; ++i)
      out[i] = (line[i >> 3] & (0x80 >> (i & 7))) ? 255 : 0;
    return true;
  default:
    return false;
  }
}

} // namespace

namespace ktruetext {

std::vector<std::weak_ptr<void>> &sharedAtlases() {
  static std::vector<std::weak_ptr<void>> atlases;
  return atlases;
}

bool renderGlyph(FT_Face face, uint32_t c, RenderedGlyph &out, bool pixels) {
  FT_UInt index = FT_Get_Char_Index(face, c);
  if (index == 0 && c != kReplacement)
    return false;
  if (FT_Load_Glyph(face, index, pixels ? kLoadFlags : kLoadFlags & ~FT_LOAD_RENDER) != 0)
    return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap &bm = slot->bitmap;
  out.codePoint = c;
  out.width = static_cast<int>(bm.width);
  out.rows = static_cast<int>(bm.rows);
  out.advance = slot->advance.x;
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.readable = bm.pixel_mode == FT_PIXEL_MODE_GRAY || bm.pixel_mode == FT_PIXEL_MODE_MONO;
  out.coverage.clear();
  if (pixels && out.readable && out.width > 0) {
    out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.rows));
    for (int r = 0; r < out.rows; ++r)
      coverageRow(bm, r, out.coverage.data() + static_cast<size_t>(r) * out.width, out.width);
  }
  return true;
}

std::vector<uint32_t> renderOrder(const std::vector<uint32_t> &codePoints) {
  std::vector<uint32_t> order;
  order.reserve(codePoints.size() + 1);
  order.push_back(kReplacement);
  for (uint32_t c : codePoints)
    if (c != kReplacement)
      order.push_back(c);
  return order;
}

} // namespace ktruetext

bool KTrueText::renderAhead_ = true;
bool KTrueText::renderAheadHeld_ = false;

std::vector<KTrueText *> &KTrueText::heldFonts() {
  static std::vector<KTrueText *> fonts;
  return fonts;
}

void KTrueText::holdRenderAhead() { renderAheadHeld_ = true; }

void KTrueText::releaseRenderAhead() {
  if (!renderAheadHeld_)
    return;
  renderAheadHeld_ = false;
  std::vector<KTrueText *> fonts;
  fonts.swap(heldFonts());
  for (KTrueText *font : fonts)
    if (font->needsRebuild_)
      font->startRenderAhead();
}

void KTrueText::forgetHeld() {
  auto &fonts = heldFonts();
  fonts.erase(std::remove(fonts.begin(), fonts.end(), this), fonts.end());
}

// ---------------------------------------------------------------- ahead

void KTrueText::startRenderAhead() {
  // Streamed faces read through the file, which only the main thread may
  // touch; an atlas another font built needs no glyphs at all.
  if (!renderAhead_ || !face_ || !shared_ || !shared_->bytes || findSharedAtlas())
    return;
  dropRenderAhead();
  if (renderAheadHeld_) {
    heldFonts().push_back(this);
    return;
  }
  ahead_ = KWorkerPool::submitCancellable([bytes = shared_->bytes, size = shared_->size, pixels = sizePixels_,
                                           codePoints = codePoints_](const KWorkerPool::JobState &job)
                                              -> std::shared_ptr<Ahead> {
    // A library and face of the job's own: FreeType objects are not shared
    // across threads.
    FT_Library library = nullptr;
    if (newLibrary(&library) != 0)
      return nullptr;
    auto ahead = std::make_shared<Ahead>();
    FT_Face face = nullptr;
    bool ok = FT_New_Memory_Face(library, bytes.get(), size, 0, &face) == 0 &&
              FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixels) * 64, 0, 0) == 0;
    if (ok) {
      ahead->pixels = pixels;
      ahead->ascender = face->size->metrics.ascender;
      ahead->height = face->size->metrics.height;
      const std::vector<uint32_t> order = renderOrder(codePoints);
      ahead->glyphs.reserve(order.size());
      RenderedGlyph glyph;
      for (size_t i = 0; i < order.size() && ok; ++i) {
        ok = !job.dropped();
        if (ok && renderGlyph(face, order[i], glyph))
          ahead->glyphs.push_back(std::move(glyph));
      }
      ahead->codePoints = codePoints;
    }
    if (face)
      FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok ? ahead : nullptr;
  });
}

void KTrueText::dropRenderAhead() {
  // A job still queued or running stops at its next glyph; it keeps the
  // bytes it reads alive until then.
  ahead_.drop();
  forgetHeld();
}

std::shared_ptr<KTrueText::Ahead> KTrueText::takeRenderAhead() {
  // Still queued (behind other jobs): rendering here is quicker than
  // waiting.
  if (!ahead_.valid() || ahead_.takeBack())
    return nullptr;
  std::shared_ptr<Ahead> ahead = ahead_.get();
  // Glyphs of another size or set, or whose size measures otherwise, are
  // not this font's: it renders its own.
  if (!ahead || ahead->pixels != sizePixels_ || ahead->codePoints != codePoints_ ||
      ahead->ascender != size_->metrics.ascender || ahead->height != size_->metrics.height)
    return nullptr;
  return ahead;
}

// ---------------------------------------------------------------- atlas

KTrueText::Atlas::~Atlas() {
  for (Page &page : pages)
    delete page.graphic;
}

bool KTrueText::ready() {
  if (!face_)
    return false;
  if (needsRebuild_)
    buildAtlas();
  return atlas_ && !atlas_->glyphs.empty();
}

std::shared_ptr<KTrueText::Atlas> KTrueText::findSharedAtlas() const {
  auto &atlases = sharedAtlases();
  std::shared_ptr<Atlas> found;
  for (size_t i = 0; i < atlases.size();) {
    std::shared_ptr<Atlas> atlas = std::static_pointer_cast<Atlas>(atlases[i].lock());
    if (!atlas) {
      atlases.erase(atlases.begin() + static_cast<long>(i));
      continue;
    }
    if (!found && atlas->face == face_ && atlas->pixels == sizePixels_ && atlas->halfRes == halfRes_ &&
        atlas->fontName == fontName_ && atlas->codePoints == codePoints_ && atlas->limited == limited_ &&
        atlas->drawnOnly == drawnOnly_)
      found = atlas;
    ++i;
  }
  return found;
}

bool KTrueText::Shelf::place(int w, int h, int pageSize) {
  if (pages == 0) {
    pages = 1;
    return true;
  }
  if (x + w + 2 > pageSize) {
    y += rowHeight + 2;
    x = 2;
    rowHeight = 0;
  }
  if (y + h > pageSize) {
    if (pages == KTrueText::kMaxPages)
      return false;
    ++pages;
    x = 2;
    y = 2;
    rowHeight = 0;
  }
  return true;
}

void KTrueText::Shelf::advance(int w, int h) {
  if (h > rowHeight)
    rowHeight = h + 5;
  x += w + 2;
}

void KTrueText::buildAtlas() {
  needsRebuild_ = false;
  leaveAtlas();
  forgetHeld();
  if (!face_)
    return;
  atlas_ = findSharedAtlas();
  if (atlas_) {
    dropRenderAhead();
    return;
  }
  atlas_ = std::make_shared<Atlas>();
  Atlas &atlas = *atlas_;
  atlas.face = face_;
  atlas.fontName = fontName_;
  atlas.pixels = sizePixels_;
  atlas.halfRes = halfRes_;
  atlas.codePoints = codePoints_;
  atlas.limited = limited_;
  atlas.drawnOnly = drawnOnly_;
  sharedAtlases().push_back(atlas_);
  // Glyphs a worker rendered ahead are packed as they are; a limited font
  // renders its few at once; otherwise each waits for its first draw.
  const std::shared_ptr<Ahead> ahead = takeRenderAhead();
  if (ahead || limited_ || !placeWholeSet())
    buildWholeAtlas(ahead);
}

void KTrueText::buildWholeAtlas(const std::shared_ptr<Ahead> &ahead) {
  Atlas &atlas = *atlas_;
  std::vector<Glyph> &glyphs = atlas.glyphs;
  glyphs.clear();
  atlas.blocks.clear();
  atlas.replacementGlyph = -1;
  atlas.pending.clear();
  atlas.pendingCount = 0;
  atlas.glyphs.reserve((limited_ ? drawnOnly_.size() : codePoints_.size()) + 1);
  int &pageCount = atlas.pageCount;
  pageCount = 0;
  Page *pages = atlas.pages;
  // Textures made meanwhile are made again from the new pixels.
  for (Page &page : atlas.pages) {
    page.coverage.clear();
    page.size = 0;
    page.rgba.reset();
    page.stale = true;
    page.stateOf = nullptr;
  }

  const int pageSize = pageSizeFor(getHeightPix());
  atlas.pageSize = pageSize;
  FT_Activate_Size(size_);
  const int ascender = static_cast<int>(size_->metrics.ascender / 64);

  // Fonts without U+FFFD use their missing-glyph shape.
  const std::vector<uint32_t> order = ahead ? std::vector<uint32_t>() : renderOrder(codePoints_);
  const size_t count = ahead ? ahead->glyphs.size() : order.size();
  RenderedGlyph rendered;
  atlas.renderedAhead = ahead != nullptr;

  // Every glyph of the set takes its place in the whole atlas: that decides
  // what fits, what is cut and how far all glyphs move down. A limited font
  // packs the glyphs it draws onto pages of their own.
  Shelf whole, packed;
  int maxExcess = 0;
  // A limited font only needs the places of the glyphs it does not draw.
  auto drawn = [&](uint32_t c) {
    return !limited_ || c == kReplacement || std::binary_search(drawnOnly_.begin(), drawnOnly_.end(), c);
  };
  for (size_t i = 0; i < count; ++i) {
    if (!ahead && !renderGlyph(face_, order[i], rendered, drawn(order[i])))
      continue;
    const RenderedGlyph &glyph = ahead ? ahead->glyphs[i] : rendered;
    const uint32_t c = glyph.codePoint;
    int w = glyph.width;
    int h = glyph.rows;

    if (!whole.place(w, h, pageSize)) {
      KEngine::log("KTrueText: %s: maximum graphics per font reached, some characters will be "
                   "missing, WARNING.",
                   fontName_);
      break;
    }
    int x = whole.x, y = whole.y, page = whole.pages - 1;
    // A glyph larger than a page keeps what fits: the copy never leaves the
    // recorded rectangle.
    int cw = std::max(0, std::min(w, pageSize - x));
    int ch = std::max(0, std::min(h, pageSize - y));
    maxExcess = std::max(maxExcess, glyph.top - ascender);
    whole.advance(w, h);
    if (!drawn(c))
      continue;
    if (limited_) {
      if (!packed.place(w, h, pageSize))
        break;
      x = packed.x;
      y = packed.y;
      page = packed.pages - 1;
      cw = std::max(0, std::min(cw, pageSize - x));
      ch = std::max(0, std::min(ch, pageSize - y));
      packed.advance(w, h);
    }
    pageCount = page + 1;
    Page &target = pages[page];
    if (target.coverage.empty()) {
      target.size = pageSize;
      target.coverage.assign(static_cast<size_t>(pageSize) * pageSize, 0);
    }

    const bool readable = ch == 0 || glyph.readable;
    for (int r = 0; r < ch && readable && cw > 0; ++r)
      std::memcpy(&target.coverage[static_cast<size_t>(y + r) * pageSize + x],
                  &glyph.coverage[static_cast<size_t>(r) * w], cw);
    if (!readable) {
      cw = 0;
      ch = 0;
    }

    Glyph g;
    g.codePoint = c;
    g.x1 = static_cast<float>(x);
    g.y1 = static_cast<float>(y);
    g.x2 = static_cast<float>(x + cw);
    g.y2 = static_cast<float>(y + ch);
    g.advance = static_cast<float>((glyph.advance + 32) / 64);
    g.page = page;
    g.xOffset = static_cast<float>(glyph.left);
    g.yOffset = static_cast<float>(ascender - glyph.top);
    glyphs.push_back(g);
  }

  // Nothing may reach above the line top.
  if (maxExcess > 0)
    for (Glyph &g : glyphs)
      g.yOffset += static_cast<float>(maxExcess);

  // Each page shrinks to the smallest square that holds its glyphs (with
  // the one-pixel margin the blits read); its texture, to the smallest
  // rectangle.
  std::vector<int> extent(kMaxPages, 0), extentX(kMaxPages, 0), extentY(kMaxPages, 0);
  for (const Glyph &g : glyphs) {
    extent[g.page] = std::max(extent[g.page], static_cast<int>(std::max(g.x2, g.y2)) + 1);
    extentX[g.page] = std::max(extentX[g.page], static_cast<int>(g.x2) + 1);
    extentY[g.page] = std::max(extentY[g.page], static_cast<int>(g.y2) + 1);
  }
  for (int p = 0; p < pageCount; ++p) {
    Page &page = pages[p];
    int size = std::min(page.size, smallestPowerOfTwo(extent[p]));
    if (size != page.size) {
      std::vector<uint8_t> shrunk(static_cast<size_t>(size) * size);
      for (int r = 0; r < size; ++r)
        std::memcpy(&shrunk[static_cast<size_t>(r) * size], &page.coverage[static_cast<size_t>(r) * page.size],
                    size);
      page.coverage.swap(shrunk);
      page.size = size;
    }
    page.width = std::min(size, smallestPowerOfTwo(extentX[p]));
    page.height = std::min(size, smallestPowerOfTwo(extentY[p]));
  }
  indexGlyphs();
}

bool KTrueText::setSurelyFits() {
  // Past the pages the atlas drops glyphs, which then answer as the
  // replacement: only a set that surely fits is measured glyph by glyph.
  const long pageSize = pageSizeFor(getHeightPix());
  const long cell = (2L * sizePixels_ + 4) * (2L * sizePixels_ + 9);
  return static_cast<long>(codePoints_.size() + 1) * cell <= kMaxPages * pageSize * pageSize / 2;
}

bool KTrueText::placeWholeSet() {
  Atlas &atlas = *atlas_;
  const int pageSize = pageSizeFor(getHeightPix());
  FT_Activate_Size(size_);
  const int ascender = static_cast<int>(size_->metrics.ascender / 64);
  // Glyphs measured already are placed from their measures.
  std::vector<Measured> measured;
  if (measuredPixels_ == sizePixels_) {
    measured = measured_;
    std::sort(measured.begin(), measured.end(),
              [](const Measured &a, const Measured &b) { return a.codePoint < b.codePoint; });
  }
  const std::vector<uint32_t> order = renderOrder(codePoints_);
  std::vector<Glyph> glyphs;
  glyphs.reserve(order.size());
  Shelf whole;
  int maxExcess = 0;
  RenderedGlyph loaded;
  for (uint32_t c : order) {
    Measured m;
    auto known = std::lower_bound(measured.begin(), measured.end(), c,
                                  [](const Measured &a, uint32_t b) { return a.codePoint < b; });
    if (known != measured.end() && known->codePoint == c) {
      if (std::isnan(known->advance))
        continue;
      m = *known;
    } else {
      if (!renderGlyph(face_, c, loaded, false))
        continue;
      m = {c, static_cast<float>((loaded.advance + 32) / 64), loaded.width, loaded.rows, loaded.left, loaded.top};
    }
    // A set that would not fit, or a glyph the page would cut, is built
    // whole, as it always was.
    if (!whole.place(m.width, m.rows, pageSize) || whole.x + m.width > pageSize || whole.y + m.rows > pageSize)
      return false;
    whole.advance(m.width, m.rows);
    maxExcess = std::max(maxExcess, m.top - ascender);
    Glyph g;
    g.codePoint = c;
    g.x1 = g.y1 = g.x2 = g.y2 = 0;
    g.advance = m.advance;
    g.page = 0;
    g.xOffset = static_cast<float>(m.left);
    g.yOffset = static_cast<float>(ascender - m.top);
    glyphs.push_back(g);
  }
  for (Glyph &g : glyphs)
    g.yOffset += static_cast<float>(maxExcess);
  atlas.glyphs.swap(glyphs);
  atlas.pending.assign(atlas.glyphs.size(), 1);
  atlas.pendingCount = atlas.glyphs.size();
  atlas.pageSize = pageSize;
  atlas.pageCount = 0;
  atlas.renderedAhead = false;
  indexGlyphs();
  return true;
}

void KTrueText::indexGlyphs() {
  Atlas &atlas = *atlas_;
  std::vector<Block> &blocks = atlas.blocks;
  for (size_t i = 0; i < atlas.glyphs.size(); ++i) {
    uint32_t c = atlas.glyphs[i].codePoint;
    uint32_t number = c >> 11;
    auto it = std::find_if(blocks.begin(), blocks.end(), [&](const Block &b) { return b.number == number; });
    if (it == blocks.end()) {
      blocks.push_back(Block{number, std::vector<uint16_t>(2048, 0)});
      it = blocks.end() - 1;
    }
    it->entries[c & 0x7FF] = static_cast<uint16_t>(i + 1);
    if (c == kReplacement)
      atlas.replacementGlyph = static_cast<int>(i);
  }
  std::sort(blocks.begin(), blocks.end(), [](const Block &a, const Block &b) { return a.number < b.number; });
}

void KTrueText::renderGlyphsOf(const char *text, int encoding) {
  long pos = 0;
  while (atlas_->pendingCount > 0) {
    const uint32_t c = getNextCodePoint(encoding, text, &pos, true);
    if (c == 0)
      break;
    const int index = findGlyph(c);
    if (index >= 0 && atlas_->pending[static_cast<size_t>(index)])
      renderPendingGlyph(static_cast<size_t>(index));
  }
}

void KTrueText::renderAllPending() {
  for (size_t i = 0; atlas_ && i < atlas_->pending.size() && atlas_->pendingCount > 0; ++i)
    if (atlas_->pending[i])
      renderPendingGlyph(i);
}

void KTrueText::renderPendingGlyph(size_t index) {
  Atlas &atlas = *atlas_;
  atlas.pending[index] = 0;
  --atlas.pendingCount;
  Glyph &g = atlas.glyphs[index];
  FT_Activate_Size(size_);
  RenderedGlyph glyph;
  // A glyph that places but does not render stays empty.
  if (!renderGlyph(face_, g.codePoint, glyph))
    return;
  const int pageSize = atlas.pageSize;
  const int w = glyph.width, h = glyph.rows;
  if (!atlas.packed.place(w, h, pageSize) || atlas.packed.x + w > pageSize || atlas.packed.y + h > pageSize) {
    // Packed in the order texts drew them the glyphs outgrew the pages
    // where the whole set in its own order fits: the whole set it is.
    buildWholeAtlas(nullptr);
    return;
  }
  const int x = atlas.packed.x, y = atlas.packed.y, p = atlas.packed.pages - 1;
  atlas.packed.advance(w, h);
  atlas.pageCount = std::max(atlas.pageCount, p + 1);
  Page &page = atlas.pages[p];
  page.size = pageSize;
  const int cw = glyph.readable ? w : 0;
  const int ch = glyph.readable ? h : 0;
  // Rows come as glyphs reach them; the texture grows in powers of two.
  const size_t rows = page.coverage.size() / static_cast<size_t>(pageSize);
  if (rows < static_cast<size_t>(y + ch))
    page.coverage.resize(static_cast<size_t>(y + ch) * pageSize, 0);
  for (int r = 0; r < ch && cw > 0; ++r)
    std::memcpy(&page.coverage[static_cast<size_t>(y + r) * pageSize + x],
                &glyph.coverage[static_cast<size_t>(r) * w], cw);
  g.x1 = static_cast<float>(x);
  g.y1 = static_cast<float>(y);
  g.x2 = static_cast<float>(x + cw);
  g.y2 = static_cast<float>(y + ch);
  g.page = p;
  // With the one-pixel margin the blits read.
  page.width = std::max(page.width, std::min(pageSize, smallestPowerOfTwo(x + cw + 1)));
  page.height = std::max(page.height, std::min(pageSize, smallestPowerOfTwo(y + ch + 1)));
  if (ch > 0) {
    page.staleTop = page.stale ? std::min(page.staleTop, y) : y;
    page.staleBottom = page.stale ? std::max(page.staleBottom, y + ch) : y + ch;
    page.stale = true;
  }
}

bool KTrueText::measuresWithoutAtlas() {
  if (!face_ || !needsRebuild_ || ahead_.valid() || findSharedAtlas())
    return false;
  return setSurelyFits();
}

// The advance the atlas would give the character, or null where it has no
// glyph for it: the same load flags without the rendering, the same
// fallback to the replacement glyph.
const float *KTrueText::measuredAdvance(uint32_t codePoint) {
  if (codePoint == kByteOrderMark)
    return nullptr;
  if (measuredPixels_ != sizePixels_) {
    measured_.clear();
    measuredPixels_ = sizePixels_;
  }
  for (;;) {
    for (const Measured &entry : measured_)
      if (entry.codePoint == codePoint)
        return std::isnan(entry.advance) ? nullptr : &entry.advance;
    const bool inSet = codePoint == kReplacement ||
                       std::find(codePoints_.begin(), codePoints_.end(), codePoint) != codePoints_.end();
    RenderedGlyph glyph;
    if (inSet) {
      FT_Activate_Size(size_);
      if (renderGlyph(face_, codePoint, glyph, false)) {
        measured_.push_back(Measured{codePoint, static_cast<float>((glyph.advance + 32) / 64), glyph.width,
                                     glyph.rows, glyph.left, glyph.top});
        continue;
      }
    }
    if (codePoint == kReplacement) {
      measured_.push_back(Measured{codePoint, std::nanf(""), 0, 0, 0, 0});
      return nullptr;
    }
    codePoint = kReplacement;
  }
}

void KTrueText::limitToText(const char *text, int encoding) {
  std::vector<uint32_t> drawn;
  if (text) {
    const int enc = resolveEncoding(encoding);
    long pos = 0;
    while (uint32_t c = getNextCodePoint(enc, text, &pos, true))
      drawn.push_back(c);
    std::sort(drawn.begin(), drawn.end());
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
  }
  const bool limited = text != nullptr;
  if (limited == limited_ && drawn == drawnOnly_)
    return;
  limited_ = limited;
  drawnOnly_.swap(drawn);
  // Glyphs rendered ahead are the whole set's either way: they stay.
  needsRebuild_ = true;
}

int KTrueText::getPageCount() {
  if (!ready())
    return 0;
  renderAllPending();
  return atlas_->pageCount;
}

KGraphicSDL *KTrueText::getPage(int index) {
  if (!ready())
    return nullptr;
  renderAllPending();
  return pageGraphic(index);
}

KGraphicSDL *KTrueText::pageGraphic(int index) {
  // Every glyph drawn asks: the page that exists first, without more checks.
  if (atlas_ && !needsRebuild_ && index >= 0 && index < atlas_->pageCount) {
    const Page &page = atlas_->pages[index];
    if (page.graphic && !page.stale && page.graphic->getTexture())
      return page.graphic;
  }
  if (!ready() || index < 0 || index >= atlas_->pageCount)
    return nullptr;
  Page &page = atlas_->pages[index];
  // A page whose renderer went away (its window closed) is made again.
  if (page.graphic && !page.stale && page.graphic->getTexture())
    return page.graphic;
  if (!page.graphic) {
    page.graphic = KEngine::createGraphic();
    if (!page.graphic)
      return nullptr;
    page.graphic->setTextureFiltering(true);
  }
  fillPagePixels(page);
  if (!page.graphic->makePictureFromArray(reinterpret_cast<uint32_t *>(page.rgba.get()), page.width, page.height,
                                          false, false, 0, 0))
    return nullptr;
  page.stale = false;
  applyPageState(page.graphic);
  page.stateOf = this;
  return page.graphic;
}

void KTrueText::fillPagePixels(Page &page) {
  // White with the coverage as alpha, a whole pixel at a time (the loop
  // the compiler can widen); only the rows new glyphs reached when the
  // texture keeps its size.
  int top = 0, bottom = page.height;
  if (page.rgba && page.rgbaWidth == page.width && page.rgbaHeight == page.height) {
    if (!page.stale)
      return;
    top = page.staleTop;
    bottom = std::min(page.height, page.staleBottom);
  } else {
    page.rgba.reset(new uint8_t[static_cast<size_t>(page.width) * page.height * 4]);
    page.rgbaWidth = page.width;
    page.rgbaHeight = page.height;
  }
  const uint8_t alphaLast[4] = {0, 0, 0, 255};
  uint32_t alphaMask = 0;
  std::memcpy(&alphaMask, alphaLast, 4);
  const int shift = alphaMask == 0xFF000000u ? 24 : 0;
  const uint32_t white = ~alphaMask;
  const size_t rows = page.size > 0 ? page.coverage.size() / static_cast<size_t>(page.size) : 0;
  for (int r = top; r < bottom; ++r) {
    uint8_t *out = page.rgba.get() + static_cast<size_t>(r) * page.width * 4;
    if (static_cast<size_t>(r) >= rows) {
      for (int i = 0; i < page.width; ++i)
        std::memcpy(out + i * 4, &white, 4);
      continue;
    }
    const uint8_t *alpha = page.coverage.data() + static_cast<size_t>(r) * page.size;
    for (int i = 0; i < page.width; ++i) {
      const uint32_t pixel = white | (static_cast<uint32_t>(alpha[i]) << shift);
      std::memcpy(out + i * 4, &pixel, 4);
    }
  }
}

void KTrueText::applyPageState(KGraphicSDL *graphic) {
  graphic->setColor(color_[0], color_[1], color_[2], color_[3]);
  graphic->setBlendMode(blendMode_);
}

int KTrueText::findGlyph(uint32_t codePoint) {
  if (!ready() || codePoint == kByteOrderMark)
    return -1;
  uint32_t number = codePoint >> 11;
  const std::vector<Block> &blocks = atlas_->blocks;
  // Most text lies in the first block (ASCII and Latin): no search for it.
  auto it = !blocks.empty() && blocks.front().number == number
                ? blocks.begin()
                : std::lower_bound(blocks.begin(), blocks.end(), number,
                                   [](const Block &b, uint32_t n) { return b.number < n; });
  if (it != blocks.end() && it->number == number) {
    uint16_t entry = it->entries[codePoint & 0x7FF];
    if (entry != 0)
      return entry - 1;
  }
  return atlas_->replacementGlyph;
}

const KTrueText::Glyph *KTrueText::glyphFor(uint32_t codePoint) {
  int index = findGlyph(codePoint);
  return index >= 0 ? &atlas_->glyphs[static_cast<size_t>(index)] : nullptr;
}
