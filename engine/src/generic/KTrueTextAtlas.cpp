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

namespace {

// Places glyphs in rows, page after page, two pixels apart.
struct Shelf {
  int x = 2, y = 2, rowHeight = 0, pages = 0;
  // Moves to where a glyph of w x h goes; false when that would take a page
  // past the last.
  bool place(int w, int h, int pageSize) {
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
  // Past the glyph just placed.
  void advance(int w, int h) {
    if (h > rowHeight)
      rowHeight = h + 5;
    x += w + 2;
  }
};

} // namespace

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
  atlas.glyphs.reserve((limited_ ? drawnOnly_.size() : codePoints_.size()) + 1);
  sharedAtlases().push_back(atlas_);
  std::vector<Glyph> &glyphs = atlas.glyphs;
  std::vector<Block> &blocks = atlas.blocks;
  int &pageCount = atlas.pageCount;
  Page *pages = atlas.pages;

  const int pageSize = pageSizeFor(getHeightPix());
  FT_Activate_Size(size_);
  const int ascender = static_cast<int>(size_->metrics.ascender / 64);

  // Fonts without U+FFFD use their missing-glyph shape. Glyphs a worker
  // rendered ahead are packed as they are; otherwise they are rendered now.
  const std::shared_ptr<Ahead> ahead = takeRenderAhead();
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
  // the one-pixel margin the blits read).
  std::vector<int> extent(kMaxPages, 0);
  for (const Glyph &g : glyphs)
    extent[g.page] = std::max(extent[g.page], static_cast<int>(std::max(g.x2, g.y2)) + 1);
  for (int p = 0; p < pageCount; ++p) {
    Page &page = pages[p];
    int size = std::min(page.size, smallestPowerOfTwo(extent[p]));
    if (size == page.size)
      continue;
    std::vector<uint8_t> shrunk(static_cast<size_t>(size) * size);
    for (int r = 0; r < size; ++r)
      std::memcpy(&shrunk[static_cast<size_t>(r) * size], &page.coverage[static_cast<size_t>(r) * page.size], size);
    page.coverage.swap(shrunk);
    page.size = size;
  }

  for (size_t i = 0; i < glyphs.size(); ++i) {
    uint32_t c = glyphs[i].codePoint;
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

bool KTrueText::measuresWithoutAtlas() {
  if (!face_ || !needsRebuild_ || ahead_.valid() || findSharedAtlas())
    return false;
  // Only while the whole set surely fits the atlas's pages: past them the
  // atlas drops glyphs, which then measure as the replacement.
  const long pageSize = pageSizeFor(getHeightPix());
  const long cell = (2L * sizePixels_ + 4) * (2L * sizePixels_ + 9);
  return static_cast<long>(codePoints_.size() + 1) * cell <= kMaxPages * pageSize * pageSize / 2;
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
    for (const auto &entry : measured_)
      if (entry.first == codePoint)
        return std::isnan(entry.second) ? nullptr : &entry.second;
    const bool inSet = codePoint == kReplacement ||
                       std::find(codePoints_.begin(), codePoints_.end(), codePoint) != codePoints_.end();
    RenderedGlyph glyph;
    if (inSet) {
      FT_Activate_Size(size_);
      if (renderGlyph(face_, codePoint, glyph, false)) {
        measured_.emplace_back(codePoint, static_cast<float>((glyph.advance + 32) / 64));
        continue;
      }
    }
    if (codePoint == kReplacement) {
      measured_.emplace_back(codePoint, std::nanf(""));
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
  return ready() ? atlas_->pageCount : 0;
}

KGraphicSDL *KTrueText::getPage(int index) {
  // Every glyph drawn asks: the page that exists first, without more checks.
  if (atlas_ && !needsRebuild_ && index >= 0 && index < atlas_->pageCount) {
    KGraphicSDL *graphic = atlas_->pages[index].graphic;
    if (graphic && graphic->getTexture())
      return graphic;
  }
  if (!ready() || index < 0 || index >= atlas_->pageCount)
    return nullptr;
  Page &page = atlas_->pages[index];
  // A page whose renderer went away (its window closed) is made again.
  if (page.graphic && page.graphic->getTexture())
    return page.graphic;
  if (!page.graphic) {
    page.graphic = KEngine::createGraphic();
    if (!page.graphic)
      return nullptr;
    page.graphic->setTextureFiltering(true);
  }
  if (!page.rgba) {
    // White with the coverage as alpha, a whole pixel at a time (the loop
    // the compiler can widen).
    const size_t pixels = static_cast<size_t>(page.size) * page.size;
    const size_t covered = std::min(pixels, page.coverage.size());
    page.rgba.reset(new uint8_t[pixels * 4]);
    std::memset(page.rgba.get() + covered * 4, 255, (pixels - covered) * 4);
    const uint8_t alphaLast[4] = {0, 0, 0, 255};
    uint32_t alphaMask = 0;
    std::memcpy(&alphaMask, alphaLast, 4);
    const int shift = alphaMask == 0xFF000000u ? 24 : 0;
    const uint32_t white = ~alphaMask;
    uint8_t *out = page.rgba.get();
    const uint8_t *alpha = page.coverage.data();
    for (size_t i = 0; i < covered; ++i) {
      const uint32_t pixel = white | (static_cast<uint32_t>(alpha[i]) << shift);
      std::memcpy(out + i * 4, &pixel, 4);
    }
  }
  if (!page.graphic->makePictureFromArray(reinterpret_cast<uint32_t *>(page.rgba.get()), page.size, page.size,
                                          false, false, 0, 0))
    return nullptr;
  applyPageState(page.graphic);
  page.stateOf = this;
  return page.graphic;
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

