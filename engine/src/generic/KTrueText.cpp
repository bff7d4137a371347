#include "engine/src/generic/KTrueText.h"

#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KGraphicSDL.h"
#include "engine/src/generic/KMiscTools.h"
#include "engine/src/generic/KResourceDirect.h"
#include "engine/src/generic/KWorkerPool.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const uint32_t kReplacement = 0xFFFD;
const uint32_t kByteOrderMark = 0xFEFF;

// The same flags place, render and copy a glyph: its bitmap is rendered
// once and copied from that rendering.
const FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;

FT_Library g_library = nullptr;

// Every library, the main one and each worker's, is made here: whatever
// library-wide setting one gets, all get, or glyphs rendered ahead would
// differ from those rendered on the main thread.
FT_Error newLibrary(FT_Library *library) { return FT_Init_FreeType(library); }
int g_liveFonts = 0;
bool g_releasePending = false;

void releaseNow() {
  if (g_library)
    FT_Done_FreeType(g_library);
  g_library = nullptr;
  g_releasePending = false;
}

float roundHalfUp(float v) { return std::floor(v + 0.5f); }

// Every atlas alive, for fonts that can share one.
std::vector<std::weak_ptr<void>> &sharedAtlases() {
  static std::vector<std::weak_ptr<void>> atlases;
  return atlases;
}

// Half-resolution fonts draw in a world view scaled by 2: positions halve
// (integers toward zero, floats exactly).
template <typename... T> void halve(T &...values) { ((values /= 2), ...); }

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

// What buildAtlas reads of one loaded glyph.
struct RenderedGlyph {
  uint32_t codePoint = 0;
  int width = 0, rows = 0;
  bool readable = true;          // a pixel mode coverageRow knows
  std::vector<uint8_t> coverage; // rows * width, when readable
  FT_Pos advance = 0;
  FT_Int left = 0, top = 0;
};

// Loads the glyph of a code point at the face's active size and copies it
// out; false for a code point the atlas leaves out. The main thread and the
// workers both render through here, so their glyphs are the same. Without
// pixels the glyph is only placed: FreeType sizes its bitmap as rendering
// would, without drawing it.
bool renderGlyph(FT_Face face, uint32_t c, RenderedGlyph &out, bool pixels = true) {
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

} // namespace

struct KTrueText::SharedFace {
  std::string name;
  const KResourceArchive *archive = nullptr; // null for the plain folder
  long size = 0;
  // The whole file, read once; FreeType reads it in place. Empty for a
  // file past the limit, which is read through the stream instead.
  // Shared with the workers rendering glyphs ahead from it.
  std::shared_ptr<unsigned char[]> bytes;
  FT_StreamRec stream;
  KResource *file = nullptr;
  FT_Face face = nullptr;
  int users = 0;
};

long KTrueText::memoryLimit_ = 8L << 20;
bool KTrueText::renderAhead_ = true;

// The glyphs of one size and code-point order, in that order; code points
// the face lacks or cannot load are left out, as buildAtlas leaves them.
struct KTrueText::Ahead {
  int pixels = 0;
  std::vector<uint32_t> codePoints;
  FT_Pos ascender = 0, height = 0; // the size's metrics, to check against
  std::vector<RenderedGlyph> glyphs;
};

namespace {

// The order buildAtlas renders in: the replacement glyph first, so that it
// exists even when the atlas fills up.
std::vector<uint32_t> renderOrder(const std::vector<uint32_t> &codePoints) {
  std::vector<uint32_t> order;
  order.reserve(codePoints.size() + 1);
  order.push_back(kReplacement);
  for (uint32_t c : codePoints)
    if (c != kReplacement)
      order.push_back(c);
  return order;
}

} // namespace

std::vector<KTrueText::SharedFace *> &KTrueText::sharedFaces() {
  static std::vector<SharedFace *> faces;
  return faces;
}

// ---------------------------------------------------------------- life

void KTrueText::releaseLibrary() {
  if (g_liveFonts > 0)
    g_releasePending = true;
  else
    releaseNow();
}

KTrueText::KTrueText(const char *path) {
  ++g_liveFonts;
  if (!g_library && newLibrary(&g_library) != 0) {
    g_library = nullptr;
    KEngine::log("KTrueText: FreeType could not be initialised");
  }
  // Records are sized from the glyph set as it is now; a later rebuild of
  // the set does not touch this font.
  setEncoding_ = getGlyphSetEncoding();
  int count = getGlyphSetSize();
  codePoints_.reserve(count);
  for (int i = 0; i < count; ++i)
    codePoints_.push_back(getGlyphSetCodePoint(i));
  if (path)
    openFont(path);
}

void KTrueText::leaveAtlas() {
  // Pages that keep this font's colour must not pass for it later (when it
  // comes back with another colour, or another font takes its address).
  for (int p = 0; atlas_ && p < atlas_->pageCount; ++p)
    if (atlas_->pages[p].stateOf == this)
      atlas_->pages[p].stateOf = nullptr;
  atlas_.reset();
}

KTrueText::~KTrueText() {
  dropRenderAhead();
  leaveAtlas();
  closeFont();
  --g_liveFonts;
  if (g_releasePending && g_liveFonts == 0)
    releaseNow();
}

unsigned long KTrueText::streamRead(FT_StreamRec_ *stream, unsigned long offset, unsigned char *buffer,
                                    unsigned long count) {
  // A count of 0 is a seek: 0 answers success, anything else failure.
  const bool seekOnly = count == 0;
  const unsigned long failed = seekOnly ? 1 : 0;
  auto *shared = static_cast<SharedFace *>(stream->descriptor.pointer);
  KResourceFile *file = shared && shared->file ? shared->file->getFile() : nullptr;
  if (!file || offset > stream->size)
    return failed;
  if (file->seek(K_RES_BEGIN, static_cast<long>(offset)) != K_RES_OK)
    return failed;
  if (seekOnly)
    return 0;
  unsigned long n = std::min(count, stream->size - offset);
  if (n == 0 || buffer == nullptr)
    return 0;
  return file->read(buffer, n) == K_RES_OK ? n : 0;
}

void KTrueText::streamClose(FT_StreamRec_ *stream) {
  auto *shared = static_cast<SharedFace *>(stream->descriptor.pointer);
  if (shared) {
    delete shared->file;
    shared->file = nullptr;
  }
}

void KTrueText::openFont(const char *path) {
  std::string name = path;
  std::replace(name.begin(), name.end(), '\\', '/');
  if (!g_library)
    return;

  KResourceArchiveDirect fallback;
  KResourceArchive *archive = KMiscTools::getDefaultArchive();
  const KResourceArchive *archiveKey = archive;
  if (!archive)
    archive = &fallback;

  // The fonts of one file come one after another: a face already made of
  // the same file is found from its status alone, without opening it.
  SharedFace *shared = nullptr;
  KFileStatus status;
  if (archive->stat(name.c_str(), &status) && !status.isFolder)
    shared = findSharedFace(name, archiveKey, static_cast<long>(status.size));
  if (!shared)
    shared = openSharedFace(name, archive, archiveKey);
  if (!shared)
    return;
  ++shared->users;
  shared_ = shared;
  face_ = shared->face;
  FT_Size size = nullptr;
  if (FT_Error error = FT_New_Size(face_, &size)) {
    KEngine::log("KTrueText: %s is not a font FreeType can read (error %d)", name.c_str(), error);
    closeFont();
    return;
  }
  size_ = size;
  std::snprintf(fontName_, sizeof fontName_, "%s", name.c_str());
  // A font whose size is never set renders at 12 pixels.
  FT_Activate_Size(size_);
  FT_Set_Char_Size(face_, 0, 12 * 64, 0, 0);
  needsRebuild_ = true;
}

KTrueText::SharedFace *KTrueText::findSharedFace(const std::string &name, const KResourceArchive *archiveKey,
                                                 long bytes) {
  SharedFace *shared = nullptr;
  for (SharedFace *candidate : sharedFaces())
    if (candidate->name == name && candidate->archive == archiveKey && candidate->size == bytes)
      shared = candidate;
  return shared;
}

KTrueText::SharedFace *KTrueText::openSharedFace(const std::string &name, KResourceArchive *archive,
                                                 const KResourceArchive *archiveKey) {
  KResourceFile *file = archive->openFile(name.c_str());
  if (!file) {
    KEngine::log("KTrueText: cannot open font file %s", name.c_str());
    return nullptr;
  }
  auto resource = std::make_unique<KResource>(file);
  long bytes = 0;
  if (file->seek(K_RES_END, 0) != K_RES_OK || file->tell(&bytes) != K_RES_OK ||
      file->seek(K_RES_BEGIN, 0) != K_RES_OK || bytes <= 0) {
    KEngine::log("KTrueText: cannot read font file %s", name.c_str());
    return nullptr;
  }
  if (SharedFace *shared = findSharedFace(name, archiveKey, bytes))
    return shared;

  auto shared = std::make_unique<SharedFace>();
  shared->name = name;
  shared->archive = archiveKey;
  shared->size = bytes;
  FT_Open_Args args;
  std::memset(&args, 0, sizeof args);
  // Glyph lookups read the file all over: from memory each is a plain
  // look, where the stream would seek and read the file every time.
  if (bytes <= memoryLimit_) {
    shared->bytes.reset(new (std::nothrow) unsigned char[static_cast<size_t>(bytes)]);
    if (shared->bytes && file->read(shared->bytes.get(), static_cast<size_t>(bytes)) != K_RES_OK) {
      KEngine::log("KTrueText: cannot read font file %s", name.c_str());
      return nullptr;
    }
  }
  if (shared->bytes) {
    resource.reset();
    args.flags = FT_OPEN_MEMORY;
    args.memory_base = shared->bytes.get();
    args.memory_size = bytes;
  } else {
    shared->file = resource.release();
    std::memset(&shared->stream, 0, sizeof shared->stream);
    shared->stream.size = static_cast<unsigned long>(bytes);
    shared->stream.descriptor.pointer = shared.get();
    shared->stream.read = &KTrueText::streamRead;
    shared->stream.close = &KTrueText::streamClose;
    args.flags = FT_OPEN_STREAM;
    args.stream = &shared->stream;
  }
  FT_Face face = nullptr;
  FT_Error error = FT_Open_Face(g_library, &args, 0, &face);
  if (error != 0 || face == nullptr) {
    // FreeType has already closed the stream (and with it the file).
    KEngine::log("KTrueText: %s is not a font FreeType can read (error %d)", name.c_str(), error);
    delete shared->file;
    return nullptr;
  }
  shared->face = face;
  sharedFaces().push_back(shared.get());
  return shared.release();
}

void KTrueText::closeFont() {
  if (size_)
    FT_Done_Size(size_);
  size_ = nullptr;
  face_ = nullptr;
  SharedFace *shared = shared_;
  shared_ = nullptr;
  if (!shared || --shared->users > 0)
    return;
  auto &faces = sharedFaces();
  faces.erase(std::remove(faces.begin(), faces.end(), shared), faces.end());
  // Closing the face closes its stream, and with it the file; the bytes
  // it read from go after it.
  FT_Done_Face(shared->face);
  delete shared->file;
  delete shared;
}

void KTrueText::setHalfResolution(bool half) {
  if (halfRes_ == half)
    return;
  halfRes_ = half;
  needsRebuild_ = true;
}

void KTrueText::setHeightPix(int pixels) {
  if (halfRes_)
    pixels /= 2;
  if (!face_ || pixels <= 0)
    return;
  int before = getHeightPix();
  FT_Activate_Size(size_);
  if (FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(pixels) * 64, 0, 0) != 0) {
    KEngine::log("KTrueText: %s: cannot use a size of %d pixels", fontName_, pixels);
    return;
  }
  sizeSet_ = true;
  sizePixels_ = pixels;
  // Built before the first measure or draw: a font the first screen never
  // uses costs nothing at start-up.
  if (getHeightPix() != before || needsRebuild_) {
    needsRebuild_ = true;
    leaveAtlas();
    startRenderAhead();
  }
}

// ---------------------------------------------------------------- ahead

void KTrueText::startRenderAhead() {
  // Streamed faces read through the file, which only the main thread may
  // touch; an atlas another font built needs no glyphs at all.
  if (!renderAhead_ || !face_ || !shared_ || !shared_->bytes || findSharedAtlas())
    return;
  dropRenderAhead();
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

  const int pageSize = getHeightPix() >= 20 ? 512 : 256;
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
  auto it = std::lower_bound(blocks.begin(), blocks.end(), number,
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

// ---------------------------------------------------------------- state

int KTrueText::resolveEncoding(int encoding) const { return encoding == -1 ? setEncoding_ : encoding; }

int KTrueText::getEncoding() { return setEncoding_; }

int KTrueText::getLineHeight() {
  if (!face_)
    return 0;
  return static_cast<int>(size_->metrics.height / 64) + lineHeightExtra_;
}

int KTrueText::getHeightPix() {
  if (!face_)
    return 0;
  return getLineHeight() * (halfRes_ ? 2 : 1);
}

float KTrueText::getZeroMetric(uint32_t) { return 0; }

void KTrueText::setColor(float r, float g, float b, float a) {
  color_[0] = r;
  color_[1] = g;
  color_[2] = b;
  color_[3] = a;
  for (int p = 0; atlas_ && p < atlas_->pageCount; ++p)
    if (atlas_->pages[p].graphic) {
      atlas_->pages[p].graphic->setColor(r, g, b, a);
      atlas_->pages[p].stateOf = nullptr;
    }
}

void KTrueText::setColorB(float r, float g, float b, float a) { setColor(r, g, b, a); }

void KTrueText::setAlpha(float alpha) { alpha_ = alpha; }

void KTrueText::setBlendMode(int mode) {
  blendMode_ = mode;
  for (int p = 0; atlas_ && p < atlas_->pageCount; ++p)
    if (atlas_->pages[p].graphic) {
      atlas_->pages[p].graphic->setBlendMode(mode);
      atlas_->pages[p].stateOf = nullptr;
    }
}

bool KTrueText::hasCharacter(uint32_t codePoint) { return findGlyph(codePoint) >= 0; }

// ---------------------------------------------------------------- measuring

float KTrueText::getStringWidth(const char *text, float spacing, float scale, int encoding) {
  if (!text || !ready())
    return 0;
  int enc = resolveEncoding(encoding);
  float width = 0;
  long pos = 0;
  while (uint32_t c = getNextCodePoint(enc, text, &pos, true))
    if (const Glyph *g = glyphFor(c))
      width += spacing + g->advance;
  return width * scale * resolutionFactor();
}

float KTrueText::getNCharWidth(const char *text, int count, float spacing, float scale) {
  if (!text || !ready())
    return 0;
  float width = 0;
  long pos = 0;
  for (int i = 0; i < count; ++i) {
    uint32_t c = getNextCodePoint(setEncoding_, text, &pos, true);
    if (c == 0)
      break;
    if (const Glyph *g = glyphFor(c))
      width += spacing + g->advance;
  }
  return width * scale * resolutionFactor();
}

float KTrueText::getCharWidth(uint32_t codePoint, float spacing) {
  if (codePoint == 0 || !ready())
    return 0;
  const Glyph *g = glyphFor(codePoint);
  return g ? (spacing + g->advance) * resolutionFactor() : 0;
}

// ---------------------------------------------------------------- drawing

void KTrueText::blitGlyph(const Glyph &g, float x, float y, float sx1, float sy1, float sx2, float sy2) {
  if (sx2 <= sx1 || sy2 <= sy1)
    return;
  if (KGraphicSDL *page = getPage(g.page)) {
    // The page may be another font's as well: this font's colour first.
    Page &record = atlas_->pages[g.page];
    if (record.stateOf != this) {
      applyPageState(page);
      record.stateOf = this;
    }
    page->blitAlphaRectFxF(sx1, sy1, sx2, sy2, x, y, 0, 1, alpha_, false, false, 0, 0);
  }
}

void KTrueText::drawLeft(const char *text, float x, float y, float spacing, int encoding, float scale,
                         bool roundPen) {
  if (!text || !ready())
    return;
  int enc = resolveEncoding(encoding);
  float pen = x;
  long pos = 0;
  while (uint32_t c = getNextCodePoint(enc, text, &pos, true)) {
    const Glyph *g = glyphFor(c);
    if (!g)
      continue;
    float left = roundPen ? roundHalfUp(pen) : pen;
    if (g->x2 > g->x1)
      blitGlyph(*g, left + g->xOffset, y + g->yOffset, g->x1, g->y1, g->x2 + 1, g->y2 + 1);
    pen += spacing + g->advance * scale;
    if (c == 32)
      pen += spaceExtra_ * scale;
  }
}

void KTrueText::drawRight(const char *text, float rightX, float y, float spacing, int encoding, bool roundPen) {
  if (!text || !ready())
    return;
  int enc = resolveEncoding(encoding);
  long end = 0;
  while (getNextCodePoint(enc, text, &end, true) != 0) {
  }
  float pen = rightX;
  long pos = end;
  while (uint32_t c = getNextCodePoint(enc, text, &pos, false)) {
    const Glyph *g = glyphFor(c);
    if (!g)
      continue;
    pen -= spacing + g->advance;
    float left = roundPen ? std::floor(pen) : pen;
    if (g->x2 > g->x1)
      blitGlyph(*g, left + g->xOffset, y + g->yOffset, g->x1, g->y1, g->x2 + 1, g->y2 + 1);
  }
}

void KTrueText::drawInRect(const char *text, float x1, float y1, float x2, float y2, float xOffset,
                           float yOffset, float spacing, int charIndex, KTextCharCallback callback,
                           void *user, int encoding, bool roundPen) {
  if (!text || !ready())
    return;
  int enc = resolveEncoding(encoding);
  const float top = y1 + yOffset;
  const float lineHeight = static_cast<float>(getLineHeight());
  float pen = x1 + xOffset;
  int index = 0;
  long pos = 0;
  while (uint32_t c = getNextCodePoint(enc, text, &pos, true)) {
    const Glyph *g = glyphFor(c);
    float left = roundPen ? roundHalfUp(pen) : pen;
    float advance = g ? g->advance : 0;
    if (g && left + g->xOffset >= x2)
      return;
    bool marked = callback && index == charIndex;
    if (marked)
      callback(this, user, 0, left, top, left + advance, top + lineHeight);
    if (g) {
      // Cut what lies outside the clip rectangle off the source.
      float dx = left + g->xOffset, dy = top + g->yOffset;
      float sx1 = g->x1, sy1 = g->y1, sx2 = g->x2, sy2 = g->y2;
      if (dx < x1) {
        sx1 += x1 - dx;
        dx = x1;
      }
      if (dy < y1) {
        sy1 += y1 - dy;
        dy = y1;
      }
      sx2 = std::min(sx2, sx1 + (x2 - dx));
      sy2 = std::min(sy2, sy1 + (y2 - dy));
      blitGlyph(*g, dx, dy, sx1, sy1, sx2, sy2);
      pen += spacing + advance;
    }
    if (c == 32)
      pen += spaceExtra_;
    if (marked)
      callback(this, user, 1, left, top, left + advance, top + lineHeight);
    ++index;
  }
  if (callback && charIndex >= index) {
    float left = roundPen ? roundHalfUp(pen) : pen;
    callback(this, user, 2, left, top, left, top + lineHeight);
  }
}

void KTrueText::drawStringLeft(const char *text, int x, int y, float spacing, int encoding) {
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
  drawStringLeft(NumberText(number).text, x, y, spacing, 0);
}

void KTrueText::drawNumberLeftF(long number, float x, float y, float spacing) {
  drawStringLeftF(NumberText(number).text, x, y, spacing, 0, 1);
}

void KTrueText::drawNumberRight(long number, int rightX, int y, float spacing) {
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
  bool next() {
    c = getNextCodePoint(encoding, text, &pos, true);
    if (c == 0)
      return false;
    glyph = font.glyphFor(c);
    advance = glyph ? glyph->advance * factor : 0;
    ++index;
    return true;
  }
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
  int index = -1;
};

bool KTrueText::characterSpan(const char *text, float start, float spacing, int index, int encoding,
                              bool roundPen, float *outX1, float *outX2) {
  if (!text || !ready())
    return false;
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
    float cell = walk.glyph ? walk.advance + std::max(spacing, 0.0f) * walk.factor : 0;
    if (walk.c == 32)
      cell += std::max(spaceExtra_, 0.0f) * walk.factor;
    if (pixelX >= walk.pen && pixelX < walk.pen + cell)
      return walk.index;
    walk.step();
  }
  const int length = walk.index + 1;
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
