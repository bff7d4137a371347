#pragma once
// A TrueType font drawn from glyph atlases. FreeType renders the code
// points of the process-wide glyph set into at most 8 white pages, each
// glyph once, when a text first draws it (or all at once, from a worker);
// drawing a string is one textured quad per glyph. Measuring and layout
// need no window: the pages' pixels are kept in memory and become textures
// at the first draw.
#include "engine/src/generic/KObjectBase.h"
#include "engine/src/generic/KTextFace.h"
#include "engine/src/generic/KWorkerPool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class KGraphicSDL;
class KResource;
class KResourceArchive;
struct FT_FaceRec_;
struct FT_StreamRec_;
struct FT_SizeRec_;

class KTrueText : public KTextFace, public KObjectBase {
public:
  static constexpr int kMaxGlyphSet = 2048;
  static constexpr int kMaxPages = 8;

  // Replaces the process-wide glyph set with U+FFFD, 32..127 and every code
  // point of the texts (decoded with the encoding). False when the set
  // overflowed 2048 entries and code points were dropped. Fonts made
  // afterwards use the new set; fonts that exist keep theirs.
  static bool buildGlyphSet(int count, const char *const *texts, int encoding);
  static int getGlyphSetSize();
  static int getGlyphSetEncoding();
  static uint32_t getGlyphSetCodePoint(int index);
  // Counts the glyph sets built so far: a caller that built one can tell
  // whether it is still the current set.
  static unsigned long getGlyphSetSerial();

  // The code point at *position (counted in units of the encoding: bytes,
  // 16-bit units or 32-bit values), moving *position past it; backward, the
  // one before *position, moving *position to its start. 0 at either end of
  // the text. Malformed sequences answer their first unit as itself.
  static uint32_t getNextCodePoint(int encoding, const char *text, long *position, bool forward);

  // While held, fonts render their glyphs only when first measured or
  // drawn; the release starts rendering ahead for those not built yet. The
  // game holds it until its first frame is shown, so that fonts no early
  // screen draws cost nothing before then.
  static void holdRenderAhead();
  static void releaseRenderAhead();

  // Releases the shared FreeType library (at once, or when the last font
  // goes when fonts still exist).
  static void releaseLibrary();

  explicit KTrueText(const char *path = nullptr);
  ~KTrueText() override;
  KTrueText(const KTrueText &) = delete;
  KTrueText &operator=(const KTrueText &) = delete;

  void setHalfResolution(bool half);
  void setHeightPix(int pixels);
  // From now on the font draws and measures only the characters of this
  // text (any other one answers as a missing character): its atlas holds
  // just their glyphs, which draw exactly as the whole set draws them, on a
  // page a fraction of the size. Null lifts the limit.
  void limitToText(const char *text, int encoding = -1);
  // Index of the glyph record drawn for the code point, or -1.
  int findGlyph(uint32_t codePoint);
  bool hasFace() const { return face_ != nullptr; }
  const char *getFontName() const { return fontName_; }
  // Both render every glyph of the set not drawn yet first.
  int getPageCount();
  // The atlas page (made on demand; needs an open graphics window).
  KGraphicSDL *getPage(int index);

  // The size last given to setHeightPix (the em size, not the line height).
  int getSizePix() const { return sizePixels_ * (halfRes_ ? 2 : 1); }

  // KTextFace
  int getEncoding() override;
  int getHeightPix() override;
  float getStringWidth(const char *text, float spacing = 0, float scale = 1, int encoding = -1) override;
  float getNCharWidth(const char *text, int count, float spacing = 0, float scale = 1) override;
  float getCharWidth(uint32_t codePoint, float spacing = 0) override;
  float getZeroMetric(uint32_t codePoint) override;
  void setColor(float r, float g, float b, float a) override;
  void setColorB(float r, float g, float b, float a) override;
  void setAlpha(float alpha) override;
  void setBlendMode(int mode) override;

  void drawNumberLeft(long number, int x, int y, float spacing = 0) override;
  void drawStringLeft(const char *text, int x, int y, float spacing = 0, int encoding = -1) override;
  void drawNumberRight(long number, int rightX, int y, float spacing = 0) override;
  void drawStringRight(const char *text, int rightX, int y, float spacing = 0) override;
  void drawNumberCentered(long number, int x1, int x2, int y, float spacing = 0) override;
  void drawStringCentered(const char *text, int x1, int x2, int y, float spacing = 0) override;
  void drawStringInRect(const char *text, int x1, int y1, int x2, int y2, int xOffset, int yOffset,
                        float spacing = 0, int charIndex = -1, KTextCharCallback callback = nullptr,
                        void *user = nullptr, int encoding = -1) override;
  bool getCharacterSpan(const char *text, int x, int y, int xOffset, float spacing, int index,
                        int *outX1, int *outX2, int encoding = -1) override;
  int getCharacterIndexAt(const char *text, int x, int y, int xOffset, float spacing, int pixelX,
                          bool clamp, int encoding = -1) override;

  void drawNumberLeftF(long number, float x, float y, float spacing = 0) override;
  void drawStringLeftF(const char *text, float x, float y, float spacing = 0, int encoding = -1,
                       float scale = 1) override;
  void drawNumberRightF(long number, float rightX, float y, float spacing = 0) override;
  void drawStringRightF(const char *text, float rightX, float y, float spacing = 0) override;
  void drawNumberCenteredF(long number, float x1, float x2, float y, float spacing = 0) override;
  void drawStringCenteredF(const char *text, float x1, float x2, float y, float spacing = 0) override;
  void drawStringInRectF(const char *text, float x1, float y1, float x2, float y2, float xOffset,
                         float yOffset, float spacing = 0, int charIndex = -1,
                         KTextCharCallback callback = nullptr, void *user = nullptr,
                         int encoding = -1) override;
  bool getCharacterSpanF(const char *text, float x, float y, float xOffset, float spacing, int index,
                         float *outX1, float *outX2, int encoding = -1) override;
  int getCharacterIndexAtF(const char *text, float x, float y, float xOffset, float spacing,
                           float pixelX, bool clamp, int encoding = -1) override;

  bool hasCharacter(uint32_t codePoint) override;
  float getLineSpacing() override { return lineSpacing_; }
  void setLineSpacing(float spacing) override { lineSpacing_ = spacing; }
  void setSpaceExtra(float extra) override { spaceExtra_ = extra; }

  int drawMultiline(const char *text, int x1, int x2, int y, int alignment, float spacing,
                    int lineHeight) override;
  int multilineOp5(const char *text, int x1, int x2, int y, int alignment, float spacing,
                   int lineHeight) override;
  int multilineOp0(const char *text, int x1, int x2, int y, int alignment, float spacing,
                   int lineHeight) override;
  int multilineOp2(const char *text, int x1, int y1, int x2, int y2, int xOffset, int yOffset,
                   int alignment, float spacing, int lineHeight, int charIndex,
                   KTextCharCallback callback, void *user) override;
  bool multilineOp3(const char *text, int x1, int x2, int y, int alignment, float spacing,
                    int lineHeight, int charIndex, int *left, int *top, int *right,
                    int *bottom) override;
  int multilineOp4(const char *text, int x1, int x2, int y, int alignment, float spacing,
                   int lineHeight, int pointX, int pointY) override;
  int getLineHeight() override;

private:
  friend class KTrueTextInspector; // tests look at the atlas and the stream

  struct Glyph {
    uint32_t codePoint;
    float x1, y1, x2, y2; // source rectangle on the page
    float advance;
    int page;
    float xOffset, yOffset; // from the pen and the line top
  };
  struct Block {
    uint32_t number; // code point >> 11
    std::vector<uint16_t> entries; // glyph index + 1, 0 = none
  };
  struct Page {
    int size = 0;                      // its rows' length, in pixels
    std::vector<uint8_t> coverage;     // size per row; rows past it are empty
    int width = 0, height = 0;         // of the texture
    // Glyphs joined since the texture was made, in these rows.
    bool stale = false;
    int staleTop = 0, staleBottom = 0;
    // Handed to the texture; not filled before it is written.
    std::unique_ptr<uint8_t[]> rgba;
    int rgbaWidth = 0, rgbaHeight = 0;
    KGraphicSDL *graphic = nullptr;
    const KTrueText *stateOf = nullptr; // whose colour and blend mode it has
  };
  // Places glyphs in rows, page after page, two pixels apart.
  struct Shelf {
    int x = 2, y = 2, rowHeight = 0, pages = 0;
    // Moves to where a glyph of w x h goes; false when that would take a
    // page past the last.
    bool place(int w, int h, int pageSize);
    // Past the glyph just placed.
    void advance(int w, int h);
  };
  // The glyph records and pages of one font file at one size and glyph
  // set, shared by every font made of them: the slots of the font table
  // and the loading text use the same files at the same sizes.
  struct Atlas {
    // The face it was rendered from: a file replaced on disk under the
    // same name has another face and renders other glyphs.
    const FT_FaceRec_ *face = nullptr;
    std::string fontName;
    int pixels = 0;
    bool halfRes = false;
    std::vector<uint32_t> codePoints;
    std::vector<Glyph> glyphs;
    std::vector<Block> blocks;
    int replacementGlyph = -1;
    // Made for a font limited to these code points (sorted), or for all.
    bool limited = false;
    std::vector<uint32_t> drawnOnly;
    int pageCount = 0;
    bool renderedAhead = false;
    // Glyphs placed but not rendered yet (their source rectangle empty):
    // each is rendered and packed when a text first draws it.
    std::vector<uint8_t> pending;
    size_t pendingCount = 0;
    int pageSize = 0;
    Shelf packed;
    Page pages[kMaxPages];
    ~Atlas();
  };
  struct Layout;
  struct PenWalk;
  // Glyphs rendered ahead on a worker, from a face of its own over the same
  // bytes; buildAtlas packs them instead of calling FreeType.
  struct Ahead;
  static bool renderAhead_; // off in tests that want the main-thread path
  static bool renderAheadHeld_;
  static std::vector<KTrueText *> &heldFonts();
  void forgetHeld();
  void startRenderAhead();
  void dropRenderAhead();
  // The glyphs rendered ahead for this font's size and set, or null.
  std::shared_ptr<Ahead> takeRenderAhead();

  struct SharedFace;
  static std::vector<SharedFace *> &sharedFaces();
  static SharedFace *findSharedFace(const std::string &name, const KResourceArchive *archiveKey, long bytes);
  // A new face of the file (or one made meanwhile); null, logged, when it
  // cannot be read.
  static SharedFace *openSharedFace(const std::string &name, KResourceArchive *archive,
                                    const KResourceArchive *archiveKey);
  // Files up to this size are read into memory whole; larger ones stream.
  static long memoryLimit_;
  static unsigned long streamRead(FT_StreamRec_ *stream, unsigned long offset, unsigned char *buffer,
                                  unsigned long count);
  static void streamClose(FT_StreamRec_ *stream);

  void openFont(const char *path);
  void closeFont();
  bool ready(); // a face and a built atlas
  // Measuring before the atlas exists loads only the measured glyphs'
  // metrics: a font that windows measure at start-up and nothing draws
  // yet renders no glyph.
  bool measuresWithoutAtlas();
  const float *measuredAdvance(uint32_t codePoint);
  void buildAtlas();
  // Every glyph rendered at once, placed as the whole set places them.
  void buildWholeAtlas(const std::shared_ptr<Ahead> &ahead);
  // Places the whole set without rendering a glyph; false (nothing kept)
  // when the set would not fit its pages or a glyph would be cut, which
  // only the whole build does as before.
  bool placeWholeSet();
  void indexGlyphs();
  // Renders the glyphs a text draws that are not rendered yet.
  void renderGlyphsOf(const char *text, int encoding);
  void renderPendingGlyph(size_t index);
  void renderAllPending();
  bool setSurelyFits();
  void fillPagePixels(Page &page);
  KGraphicSDL *pageGraphic(int index);
  // An atlas of this font's file, size and glyph set that another font
  // built, or null.
  std::shared_ptr<Atlas> findSharedAtlas() const;
  void leaveAtlas();
  void applyPageState(KGraphicSDL *graphic);
  int resolveEncoding(int encoding) const;
  float resolutionFactor() const { return halfRes_ ? 2.0f : 1.0f; }
  const Glyph *glyphFor(uint32_t codePoint);

  void drawLeft(const char *text, float x, float y, float spacing, int encoding, float scale, bool roundPen);
  void drawRight(const char *text, float rightX, float y, float spacing, int encoding, bool roundPen);
  void drawInRect(const char *text, float x1, float y1, float x2, float y2, float xOffset,
                  float yOffset, float spacing, int charIndex, KTextCharCallback callback, void *user,
                  int encoding, bool roundPen);
  struct GlyphRun; // the glyph copies of one draw, page by page
  bool characterSpan(const char *text, float start, float spacing, int index, int encoding,
                     bool roundPen, float *outX1, float *outX2);
  int characterIndexAt(const char *text, float start, float spacing, float pixelX, bool clamp,
                       int encoding);
  int layout(Layout &job);

  // Fonts of one file share its face (the hinter's analysis of the file is
  // made once); each has its own size.
  SharedFace *shared_ = nullptr;
  FT_FaceRec_ *face_ = nullptr;
  FT_SizeRec_ *size_ = nullptr;
  bool halfRes_ = false;
  bool doubleRes_ = false;
  long fontSize_ = 0;
  float alpha_ = 1.0f;
  int blendMode_ = 1;
  float color_[4] = {1, 1, 1, 1};
  float spaceExtra_ = 0;
  float lineSpacing_ = 0;
  bool sizeSet_ = false;
  bool needsRebuild_ = true;
  int lineHeightExtra_ = 0;
  int sizePixels_ = 12; // as given to FreeType
  std::shared_ptr<Atlas> atlas_;
  // A job not started when its glyphs are needed is taken back rather than
  // waited for behind other jobs.
  KWorkerPool::Job<std::shared_ptr<Ahead>> ahead_;
  // The glyph set this font was made with: its records are sized from it.
  int setEncoding_ = 0;
  std::vector<uint32_t> codePoints_;
  // The characters limitToText left the font with (sorted), when limited.
  bool limited_ = false;
  std::vector<uint32_t> drawnOnly_;
  // Glyphs measured without the atlas (advance NaN: no glyph), for one
  // size; the atlas places them from here without loading them again.
  struct Measured {
    uint32_t codePoint;
    float advance;
    int width, rows, left, top;
  };
  std::vector<Measured> measured_;
  int measuredPixels_ = -1;
  char fontName_[1024] = {0};
};
