// KTrueText's life: the shared FreeType library, the font files' faces
// (read into memory or streamed), sizes, colour state and measuring.
#include "engine/src/generic/KTrueText.h"
#include "engine/src/generic/KTrueTextShared.h"

#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KGraphicSDL.h"
#include "engine/src/generic/KMiscTools.h"
#include "engine/src/generic/KResourceDirect.h"

#include FT_SIZES_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using namespace ktruetext;

namespace {

// Manages the FreeType objects behind each font and measures text with them. A font finds or opens
// a SharedFace for its file, counts itself as a user and makes its own FT_Size on the shared face,
// so fonts of one file can differ in size. Setting a size drops the font's atlas and starts
// rendering ahead. Measuring adds up advances, taken from single glyph metrics or from the atlas
// records. Teardown runs the other way: render job, atlas, size, face, and last the library, which
// has to outlive each face made from it.
FT_Library g_library = nullptr;
// Counts KTrueText objects, including those that never got a face.
int g_liveFonts = 0;
bool g_releasePending = false;

// Leaves g_library null, so a font made later simply starts a new library.
void releaseNow() {
  if (g_library)
    FT_Done_FreeType(g_library);
  g_library = nullptr;
  g_releasePending = false;
}

} // namespace

// 8L << 20 is 8388608 bytes; a file of exactly that size is still read into memory.
long KTrueText::memoryLimit_ = 8L << 20;

// The list holds plain pointers: openSharedFace gives up ownership when it adds one, and closeFont
// removes and deletes it with its last user.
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
  // On failure the object lives on without a face: openFont returns at once, the heights are 0 and
  // setHeightPix does nothing.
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
  // Must come first: the worker renders from the same font bytes that closeFont may free.
  dropRenderAhead();
  leaveAtlas();
  closeFont();
  // Counted down only after closeFont, so a pending release cannot end the library while this
  // font's face is still open.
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
  // An offset equal to the size is still a valid seek; only one past it fails.
  if (!file || offset > stream->size)
    return failed;
  if (file->seek(K_RES_BEGIN, static_cast<long>(offset)) != K_RES_OK)
    return failed;
  if (seekOnly)
    return 0;
  // Cuts a read at the end of the file: with size 1000, offset 990 and count 20, 10 bytes are read
  // and 10 is returned.
  unsigned long n = std::min(count, stream->size - offset);
  if (n == 0 || buffer == nullptr)
    return 0;
  return file->read(buffer, n) == K_RES_OK ? n : 0;
}

void KTrueText::streamClose(FT_StreamRec_ *stream) {
  auto *shared = static_cast<SharedFace *>(stream->descriptor.pointer);
  if (shared) {
    delete shared->file;
    // Nulled because closeFont and openSharedFace delete the same pointer after FreeType has
    // closed the stream; deleting null does nothing.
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
  // Taken before the fallback steps in, so files opened without a default archive are keyed by
  // null and not by the address of a local that is about to go.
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
  // Counted before FT_New_Size can fail, because closeFont in that branch takes the count back and
  // frees the face if nobody else uses it.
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
  // Sizes are in 1/64 units, so 12 * 64 = 768. Width 0 copies the height, and resolution 0 stands
  // for 72 dpi, where a point is one pixel.
  FT_Set_Char_Size(face_, 0, 12 * 64, 0, 0);
  needsRebuild_ = true;
}

// Name, archive and byte count must all match. The name is compared after openFont has turned its
// backslashes into slashes.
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
  // Every return before release() deletes the resource through this pointer.
  auto resource = std::make_unique<KResource>(file);
  long bytes = 0;
  if (file->seek(K_RES_END, 0) != K_RES_OK || file->tell(&bytes) != K_RES_OK ||
      file->seek(K_RES_BEGIN, 0) != K_RES_OK || bytes <= 0) {
    KEngine::log("KTrueText: cannot read font file %s", name.c_str());
    return nullptr;
  }
  // A second look, now with the size measured from the open file, catches a face that openFont
  // missed because stat failed or gave another size.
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
    // A failed allocation is not an error: bytes stays null and the file is streamed instead. A
    // failed read does give up.
    shared->bytes.reset(new (std::nothrow) unsigned char[static_cast<size_t>(bytes)]);
    if (shared->bytes && file->read(shared->bytes.get(), static_cast<size_t>(bytes)) != K_RES_OK) {
      KEngine::log("KTrueText: cannot read font file %s", name.c_str());
      return nullptr;
    }
  }
  if (shared->bytes) {
    resource.reset();
    args.flags = FT_OPEN_MEMORY;
    // FreeType does not copy this memory, so the bytes have to stay in place until FT_Done_Face.
    args.memory_base = shared->bytes.get();
    args.memory_size = bytes;
  } else {
    shared->file = resource.release();
    std::memset(&shared->stream, 0, sizeof shared->stream);
    shared->stream.size = static_cast<unsigned long>(bytes);
    // The callbacks get back to the SharedFace through this pointer, and the stream itself is a
    // member of it, so the object must not move while the face is open.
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
  // Listed with no users yet; openFont adds the first.
  sharedFaces().push_back(shared.get());
  return shared.release();
}

void KTrueText::closeFont() {
  // The size goes even when other fonts keep the face open; otherwise it would stay attached to
  // the face until the last of them closes.
  if (size_)
    FT_Done_Size(size_);
  size_ = nullptr;
  face_ = nullptr;
  SharedFace *shared = shared_;
  shared_ = nullptr;
  // With two fonts on one file, the first to close takes users from 2 to 1 and stops here. A
  // repeated call finds shared null and does nothing.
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

// Only marks the atlas for rebuilding. FreeType keeps its present size until the next
// setHeightPix, which does the halving.
void KTrueText::setHalfResolution(bool half) {
  if (halfRes_ == half)
    return;
  halfRes_ = half;
  needsRebuild_ = true;
}

void KTrueText::setHeightPix(int pixels) {
  // Rounds down: at half resolution 24 and 25 both give FreeType 12, and getSizePix then answers
  // 24. A request for 1 becomes 0 and is ignored.
  if (halfRes_)
    pixels /= 2;
  if (!face_ || pixels <= 0)
    return;
  int before = getHeightPix();
  // FT_Set_Char_Size changes the face's active size. As the face is shared, without this call it
  // could resize another font.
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

// ---------------------------------------------------------------- state

int KTrueText::resolveEncoding(int encoding) const { return encoding == -1 ? setEncoding_ : encoding; }

int KTrueText::getEncoding() { return setEncoding_; }

int KTrueText::getLineHeight() {
  if (!face_)
    return 0;
  // The metric is in 1/64 pixels, so 896 gives 14. This is the height as rendered; getHeightPix
  // doubles it at half resolution.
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
      // Other fonts may draw from the same page, so it no longer counts as carrying any font's
      // state once its colour is changed here.
      atlas_->pages[p].stateOf = nullptr;
    }
}

void KTrueText::setColorB(float r, float g, float b, float a) { setColor(r, g, b, a); }

// Only stored; unlike colour and blend mode, it is not passed on to the pages here.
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
  if (!text)
    return 0;
  // Decided once for the whole text, so one call never mixes the two sources of advances.
  const bool measuring = measuresWithoutAtlas();
  if (!measuring && !ready())
    return 0;
  int enc = resolveEncoding(encoding);
  float width = 0;
  long pos = 0;
  while (uint32_t c = getNextCodePoint(enc, text, &pos, true)) {
    if (measuring) {
      // A character without a glyph adds neither an advance nor spacing.
      if (const float *advance = measuredAdvance(c))
        width += spacing + *advance;
    } else if (const Glyph *g = glyphFor(c)) {
      width += spacing + g->advance;
    }
  }
  // Spacing is scaled along with the advances and also follows the last character. Advances 7 and
  // 8 with spacing 1 give 17, or 34 at half resolution.
  return width * scale * resolutionFactor();
}

// Count is in code points, read with the font's own encoding; a text that ends sooner gives the
// width of what is there.
float KTrueText::getNCharWidth(const char *text, int count, float spacing, float scale) {
  if (!text)
    return 0;
  const bool measuring = measuresWithoutAtlas();
  if (!measuring && !ready())
    return 0;
  float width = 0;
  long pos = 0;
  for (int i = 0; i < count; ++i) {
    uint32_t c = getNextCodePoint(setEncoding_, text, &pos, true);
    if (c == 0)
      break;
    if (measuring) {
      if (const float *advance = measuredAdvance(c))
        width += spacing + *advance;
    } else if (const Glyph *g = glyphFor(c)) {
      width += spacing + g->advance;
    }
  }
  return width * scale * resolutionFactor();
}

// Includes the spacing, so at scale 1 these widths add up to what getStringWidth gives for the
// line; layout() wraps by one and aligns by the other.
float KTrueText::getCharWidth(uint32_t codePoint, float spacing) {
  if (codePoint == 0)
    return 0;
  if (measuresWithoutAtlas()) {
    const float *advance = measuredAdvance(codePoint);
    return advance ? (spacing + *advance) * resolutionFactor() : 0;
  }
  if (!ready())
    return 0;
  const Glyph *g = glyphFor(codePoint);
  return g ? (spacing + g->advance) * resolutionFactor() : 0;
}
