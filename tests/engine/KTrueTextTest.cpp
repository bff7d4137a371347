// TrueType text with real fonts: measuring and layout (no window needed),
// the atlas over several fonts and sizes, and drawing read back from the
// renderer.
#include "tests/engine/EngineLogCapture.h"
#include "tests/engine/GraphicTestSupport.h"
#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KGraphicSDL.h"
#include "engine/sdl/KMain.h"
#include "engine/src/generic/KMiscTools.h"
#include "engine/src/generic/KTrueText.h"
#include "engine/src/generic/KWorkerPool.h"
#include "tests/engine/TextTestUtf8.h"
#include "engine/sdl/KWindowSDL.h"
#include "tests/support/TestSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>



namespace {

const char *const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *const kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char *const kFreeSans = "/usr/share/fonts/truetype/freefont/FreeSans.ttf";
const char *const kFreeSerif = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";
const char *const kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";


std::string range(uint32_t first, uint32_t last) {
  std::string out;
  for (uint32_t c = first; c <= last; ++c)
    out += encodeUtf8(c);
  return out;
}

// The glyph set most tests use: Latin-1, Greek and the CJK sample below.
const char *const kChinese = "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6\xE6\xB5\x8B\xE8\xAF\x95"; // 中文字符测试

void useLatinGlyphSet() {
  std::string text = range(32, 255) + range(0x391, 0x3C9) + kChinese;
  const char *texts[] = {text.c_str()};
  ASSERT_TRUE(KTrueText::buildGlyphSet(1, texts, 1));
}

std::unique_ptr<KTrueText> font(const char *path, int pixels, bool half = false) {
  auto f = std::make_unique<KTrueText>(path);
  f->setHalfResolution(half);
  f->setHeightPix(pixels);
  return f;
}

} // namespace

// Reaches into a font for the atlas and the stream.
class KTrueTextInspector {
public:
  struct GlyphBox {
    uint32_t codePoint;
    int page;
    int x1, y1, x2, y2;
  };
  // The atlas as the whole set builds it: every glyph rendered, placed in
  // the set's order (a font renders its glyphs as texts first draw them).
  static void wholeSet(KTrueText &t) {
    if (t.ready() && !t.atlas_->pending.empty())
      t.buildWholeAtlas(nullptr);
  }
  // Glyphs of the set not drawn by any text yet.
  static size_t pendingGlyphs(KTrueText &t) { return t.ready() ? t.atlas_->pendingCount : 0; }
  static std::vector<GlyphBox> glyphs(KTrueText &t) {
    wholeSet(t);
    std::vector<GlyphBox> out;
    for (const auto &g : t.atlas_->glyphs)
      out.push_back({g.codePoint, g.page, static_cast<int>(g.x1), static_cast<int>(g.y1), static_cast<int>(g.x2),
                     static_cast<int>(g.y2)});
    return out;
  }
  static int pageSize(KTrueText &t, int page) {
    wholeSet(t);
    return t.atlas_->pages[page].size;
  }
  static const std::vector<uint8_t> &coverage(KTrueText &t, int page) {
    wholeSet(t);
    return t.atlas_->pages[page].coverage;
  }
  static FT_Face face(KTrueText &t) { return t.face_; }
  static FT_Stream stream(KTrueText &t) { return t.face_ ? t.face_->stream : nullptr; }
  static size_t setSize(KTrueText &t) { return t.codePoints_.size(); }
  // Everything an atlas holds, for comparing two of them whole.
  struct Snapshot {
    std::vector<float> records; // every field of every glyph, in order
    std::vector<std::vector<uint8_t>> pages;
    int replacement = -1;
    bool operator==(const Snapshot &o) const {
      return records == o.records && pages == o.pages && replacement == o.replacement;
    }
  };
  static Snapshot snapshot(KTrueText &t) {
    Snapshot out;
    if (!t.ready())
      return out;
    wholeSet(t);
    for (const auto &g : t.atlas_->glyphs)
      out.records.insert(out.records.end(), {static_cast<float>(g.codePoint), g.x1, g.y1, g.x2, g.y2, g.advance,
                                             static_cast<float>(g.page), g.xOffset, g.yOffset});
    for (int p = 0; p < t.atlas_->pageCount; ++p)
      out.pages.push_back(t.atlas_->pages[p].coverage);
    out.replacement = t.atlas_->replacementGlyph;
    return out;
  }
  static bool hasAtlas(KTrueText &t) { return t.atlas_ != nullptr; }
  // A job rendering this font's glyphs ahead is pending.
  static bool renderingAhead(KTrueText &t) { return t.ahead_.valid(); }
  // The atlas was packed from glyphs a job rendered.
  static bool renderedAhead(KTrueText &t) { return t.ready() && t.atlas_->renderedAhead; }
  // Fonts made meanwhile render every glyph on the main thread.
  struct MainThreadOnly {
    MainThreadOnly() { KTrueText::renderAhead_ = false; }
    ~MainThreadOnly() { KTrueText::renderAhead_ = true; }
  };
  // Files larger than this stream instead of being read into memory.
  struct MemoryLimit {
    explicit MemoryLimit(long bytes) : saved(KTrueText::memoryLimit_) { KTrueText::memoryLimit_ = bytes; }
    ~MemoryLimit() { KTrueText::memoryLimit_ = saved; }
    long saved;
  };
};

// ---------------------------------------------------------------- files

TEST(KTrueTextFile, MissingOrBrokenFontLogsOnceAndAnswersNothing) {
  testsupport::TempDir dir;
  std::string dejavu = testsupport::readFile(kDejaVu);
  ASSERT_GT(dejavu.size(), 100000u);
  struct Case {
    const char *name;
    std::string bytes; // none: the file is not written
    bool write;
  };
  const std::vector<Case> cases = {
      {"missing.ttf", "", false},
      {"empty.ttf", "", true},
      {"noise.ttf", std::string(5000, '\x5A'), true},
      {"truncated.ttf", dejavu.substr(0, 3000), true},
      {"header-only.ttf", dejavu.substr(0, 12), true},
  };
  useLatinGlyphSet();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.file(c.name);
    if (c.write)
      ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
    LogCapture capture;
    KTrueText f(path.c_str());
    f.setHeightPix(20);
    EXPECT_EQ(capture.lines.size(), 1u);
    EXPECT_FALSE(f.hasFace());
    EXPECT_STREQ(f.getFontName(), "");
    EXPECT_EQ(f.getHeightPix(), 0);
    EXPECT_EQ(f.getLineHeight(), 0);
    EXPECT_EQ(f.getStringWidth("Hello"), 0);
    EXPECT_EQ(f.getCharWidth('H'), 0);
    EXPECT_FALSE(f.hasCharacter('H'));
    EXPECT_EQ(f.findGlyph('H'), -1);
    EXPECT_EQ(f.multilineOp0("a\nb", 0, 100, 0, 0, 0, 20), 0);
    EXPECT_EQ(f.multilineOp5("a\nb", 0, 100, 0, 0, 0, 20), 0);
    EXPECT_EQ(f.multilineOp4("a\nb", 0, 100, 0, 0, 0, 20, 1, 1), -1);
    int l = 0, t = 0, r = 0, b = 0;
    EXPECT_FALSE(f.multilineOp3("a\nb", 0, 100, 0, 0, 0, 20, 0, &l, &t, &r, &b));
    EXPECT_EQ(f.getCharacterIndexAt("abc", 0, 0, 0, 0, 5, false), -1);
    int x1 = 1, x2 = 2;
    EXPECT_FALSE(f.getCharacterSpan("abc", 7, 0, 0, 0, 1, &x1, &x2));
    EXPECT_EQ(x1, 7);
    EXPECT_EQ(x2, 7);
    f.drawStringLeft("abc", 0, 0); // no window, no face: nothing at all
  }
}

TEST(KTrueTextFile, BackslashesBecomeSlashesAndTheNameIsKept) {
  std::string path = kDejaVu;
  std::replace(path.begin(), path.end(), '/', '\\');
  KTrueText f(path.c_str());
  EXPECT_TRUE(f.hasFace());
  EXPECT_STREQ(f.getFontName(), kDejaVu);
}

TEST(KTrueTextStream, SeekWithCountZeroAnswersZeroOnlyInsideTheFile) {
  KTrueTextInspector::MemoryLimit streamed(1000);
  KTrueText f(kDejaVu);
  FT_Stream stream = KTrueTextInspector::stream(f);
  ASSERT_NE(stream, nullptr);
  ASSERT_NE(stream->read, nullptr);
  const unsigned long size = stream->size;
  ASSERT_EQ(size, testsupport::readFile(kDejaVu).size());
  EXPECT_EQ(stream->read(stream, 0, nullptr, 0), 0u);
  EXPECT_EQ(stream->read(stream, size / 2, nullptr, 0), 0u);
  EXPECT_EQ(stream->read(stream, size, nullptr, 0), 0u);
  EXPECT_NE(stream->read(stream, size + 1, nullptr, 0), 0u);
  EXPECT_NE(stream->read(stream, size + 100000, nullptr, 0), 0u);

  unsigned char buffer[16];
  EXPECT_EQ(stream->read(stream, 0, buffer, 4), 4u);
  EXPECT_EQ(std::memcmp(buffer, "\x00\x01\x00\x00", 4), 0); // TrueType signature
  EXPECT_EQ(stream->read(stream, size - 4, buffer, 16), 4u);
  EXPECT_EQ(stream->read(stream, size, buffer, 4), 0u);
  EXPECT_EQ(stream->read(stream, size + 8, buffer, 4), 0u);
}

// A font file within the limit is read once into memory, which every font
// of the file reads in place; a larger one streams from the file. Either
// way the atlas is the same.
TEST(KTrueTextStream, FilesUpToTheLimitAreReadOnceAndRenderAsStreamed) {
  useLatinGlyphSet();
  struct Case {
    const char *path;
    int pixels;
    bool half;
  };
  const Case cases[] = {{kDejaVu, 20, false}, {kFreeSerif, 11, false}, {kDejaVuSerif, 30, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.pixels));
    const std::string bytes = testsupport::readFile(c.path);
    std::vector<KTrueTextInspector::GlyphBox> boxes;
    std::vector<uint8_t> coverage;
    float width = 0;
    {
      auto a = font(c.path, c.pixels, c.half);
      auto b = font(c.path, c.pixels + 3, c.half);
      FT_Stream stream = KTrueTextInspector::stream(*a);
      ASSERT_NE(stream, nullptr);
      EXPECT_EQ(stream->read, nullptr);
      ASSERT_EQ(stream->size, bytes.size());
      EXPECT_EQ(std::memcmp(stream->base, bytes.data(), bytes.size()), 0);
      EXPECT_EQ(KTrueTextInspector::stream(*b), stream);
      boxes = KTrueTextInspector::glyphs(*a);
      coverage = KTrueTextInspector::coverage(*a, 0);
      width = a->getStringWidth("Memory and stream");
    }
    KTrueTextInspector::MemoryLimit streamed(static_cast<long>(bytes.size()) - 1);
    auto f = font(c.path, c.pixels, c.half);
    FT_Stream stream = KTrueTextInspector::stream(*f);
    ASSERT_NE(stream, nullptr);
    EXPECT_NE(stream->read, nullptr);
    auto streamedBoxes = KTrueTextInspector::glyphs(*f);
    ASSERT_EQ(streamedBoxes.size(), boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(streamedBoxes[i].codePoint, boxes[i].codePoint);
      EXPECT_EQ(streamedBoxes[i].page, boxes[i].page);
      EXPECT_EQ(streamedBoxes[i].x1, boxes[i].x1);
      EXPECT_EQ(streamedBoxes[i].y1, boxes[i].y1);
      EXPECT_EQ(streamedBoxes[i].x2, boxes[i].x2);
      EXPECT_EQ(streamedBoxes[i].y2, boxes[i].y2);
    }
    EXPECT_EQ(KTrueTextInspector::coverage(*f, 0), coverage);
    EXPECT_EQ(f->getStringWidth("Memory and stream"), width);
  }
}

// A font of a file whose face is open shares it only while the file is the
// same size: a file replaced meanwhile gets a face of its own, and a file
// gone is reported as for any font.
TEST(KTrueTextFile, AFaceIsSharedOnlyWhileItsFileIsUnchanged) {
  useLatinGlyphSet();
  testsupport::TempDir dir;
  const std::string path = dir.file("font.ttf");
  ASSERT_TRUE(testsupport::writeFile(path, testsupport::readFile(kDejaVu)));
  auto first = font(path.c_str(), 20);
  auto same = font(path.c_str(), 14);
  EXPECT_EQ(KTrueTextInspector::face(*same), KTrueTextInspector::face(*first));

  ASSERT_TRUE(testsupport::writeFile(path, testsupport::readFile(kFreeSerif)));
  auto replaced = font(path.c_str(), 20);
  ASSERT_TRUE(replaced->hasFace());
  EXPECT_NE(KTrueTextInspector::face(*replaced), KTrueTextInspector::face(*first));
  EXPECT_EQ(replaced->getStringWidth("Replaced"), font(kFreeSerif, 20)->getStringWidth("Replaced"));
  EXPECT_EQ(first->getStringWidth("Replaced"), font(kDejaVu, 20)->getStringWidth("Replaced"));

  ASSERT_EQ(std::remove(path.c_str()), 0);
  LogCapture capture;
  auto gone = font(path.c_str(), 20);
  EXPECT_FALSE(gone->hasFace());
  EXPECT_EQ(capture.lines, std::vector<std::string>{"KTrueText: cannot open font file " + path});
  EXPECT_GT(first->getStringWidth("Still here"), 0);
}

TEST(KTrueTextFile, EngineCleanupWhileFontsLiveReleasesFreeTypeAfterTheLast) {
  useLatinGlyphSet();
  auto a = font(kDejaVu, 20);
  KMiscTools::engineCleanup();
  // The live font keeps working and goes cleanly; a later font starts a
  // new library.
  EXPECT_GT(a->getStringWidth("abc"), 0);
  a.reset();
  auto b = font(kDejaVu, 20);
  EXPECT_TRUE(b->hasFace());
  EXPECT_GT(b->getStringWidth("abc"), 0);
  b.reset();
  KMiscTools::engineCleanup();
  KMiscTools::engineCleanup();
}

// ---------------------------------------------------------------- measuring

TEST(KTrueTextMeasure, WidthsAddUpAcrossEncodingsSpacingAndScale) {
  useLatinGlyphSet();
  auto f = font(kDejaVu, 20);
  ASSERT_TRUE(f->hasFace());
  EXPECT_EQ(f->getEncoding(), 1);
  EXPECT_GE(f->getHeightPix(), 20);
  EXPECT_EQ(f->getHeightPix(), f->getLineHeight());

  float h = f->getCharWidth('H'), i = f->getCharWidth('i');
  EXPECT_GT(h, i);
  EXPECT_GT(i, 0);
  EXPECT_EQ(f->getCharWidth(0), 0);
  EXPECT_EQ(f->getZeroMetric('H'), 0);
  EXPECT_EQ(f->getStringWidth("Hi"), h + i);
  EXPECT_EQ(f->getStringWidth("Hi", 3), h + i + 6);
  EXPECT_EQ(f->getStringWidth("Hi", 0, 2.5f), (h + i) * 2.5f);
  EXPECT_EQ(f->getCharWidth('H', 3), h + 3);
  EXPECT_EQ(f->getNCharWidth("HiHi", 2), h + i);
  EXPECT_EQ(f->getNCharWidth("Hi", 10), h + i);
  EXPECT_EQ(f->getStringWidth(""), 0);
  EXPECT_EQ(f->getStringWidth(nullptr), 0);

  // The same text in other encodings.
  const uint16_t utf16[] = {'H', 0x3B1, 'i', 0};
  const uint32_t utf32[] = {'H', 0x3B1, 'i', 0};
  float expected = f->getStringWidth("H\xCE\xB1i");
  EXPECT_EQ(f->getStringWidth(reinterpret_cast<const char *>(utf16), 0, 1, 2), expected);
  EXPECT_EQ(f->getStringWidth(reinterpret_cast<const char *>(utf32), 0, 1, 5), expected);
  EXPECT_EQ(f->getStringWidth("H\xE1i", 0, 1, 0), h + f->getCharWidth(0xE1) + i);

  // The space extra is for drawing only; U+FEFF is not a character.
  f->setSpaceExtra(10);
  EXPECT_EQ(f->getStringWidth("H i"), h + f->getCharWidth(' ') + i);
  f->setSpaceExtra(0);
  EXPECT_EQ(f->getStringWidth("H\xEF\xBB\xBFi"), h + i);
  EXPECT_FALSE(f->hasCharacter(0xFEFF));
  // Unknown code points show the replacement glyph.
  EXPECT_TRUE(f->hasCharacter(0x10400));
  EXPECT_EQ(f->findGlyph(0x10400), f->findGlyph(0xFFFD));
  EXPECT_EQ(f->getCharWidth(0x10400), f->getCharWidth(0xFFFD));
  EXPECT_NE(f->findGlyph('A'), f->findGlyph(0xFFFD));
}

// Windows measure their texts when made, long before most are drawn:
// measuring renders no atlas, and answers what the atlas would.
TEST(KTrueTextMeasure, MeasuringBuildsNoAtlasAndAgreesWithTheAtlas) {
  useLatinGlyphSet();
  KTrueTextInspector::MainThreadOnly noAhead;
  struct Case {
    const char *path;
    int pixels;
    bool half;
  };
  const Case cases[] = {{kDejaVu, 20, false}, {kDejaVu, 40, true}, {kFreeSans, 22, false}};
  // Plain, in the set, in the set but not in the file, outside the set,
  // a byte-order mark, and nothing.
  const std::string texts[] = {"Hello, World", "H\xCE\xB1\xCF\x89i", kChinese, "x\xF0\x90\x90\x80y",
                               "\xEF\xBB\xBF" "A", ""};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.pixels));
    auto measured = font(c.path, c.pixels, c.half);
    std::vector<float> widths;
    for (const std::string &text : texts) {
      widths.push_back(measured->getStringWidth(text.c_str()));
      widths.push_back(measured->getStringWidth(text.c_str(), 2, 1.5f));
      widths.push_back(measured->getNCharWidth(text.c_str(), 3, 1));
    }
    for (uint32_t cp : {uint32_t('W'), uint32_t(0x3B1), uint32_t(0x4E2D), uint32_t(0x10400), uint32_t(0xFFFD)})
      widths.push_back(measured->getCharWidth(cp, 1));
    EXPECT_FALSE(KTrueTextInspector::hasAtlas(*measured));

    auto drawn = font(c.path, c.pixels, c.half);
    ASSERT_FALSE(KTrueTextInspector::glyphs(*drawn).empty());
    std::vector<float> expected;
    for (const std::string &text : texts) {
      expected.push_back(drawn->getStringWidth(text.c_str()));
      expected.push_back(drawn->getStringWidth(text.c_str(), 2, 1.5f));
      expected.push_back(drawn->getNCharWidth(text.c_str(), 3, 1));
    }
    for (uint32_t cp : {uint32_t('W'), uint32_t(0x3B1), uint32_t(0x4E2D), uint32_t(0x10400), uint32_t(0xFFFD)})
      expected.push_back(drawn->getCharWidth(cp, 1));
    EXPECT_EQ(widths, expected);
    EXPECT_GT(widths.front(), 0);
  }
}

TEST(KTrueTextMeasure, HalfResolutionRendersAtHalfAndDoublesMeasures) {
  useLatinGlyphSet();
  auto full = font(kDejaVu, 20);
  auto half = font(kDejaVu, 40, true);
  EXPECT_EQ(half->getLineHeight(), full->getLineHeight());
  EXPECT_EQ(half->getHeightPix(), 2 * full->getHeightPix());
  const char *text = "Fifty pixels?";
  EXPECT_EQ(half->getStringWidth(text), 2 * full->getStringWidth(text));
  EXPECT_EQ(half->getCharWidth('W', 1), 2 * full->getCharWidth('W', 1));
}

TEST(KTrueTextMeasure, UnsizedFontRendersAtTwelvePixelsAndResizingRebuilds) {
  useLatinGlyphSet();
  KTrueText f(kDejaVu);
  auto twelve = font(kDejaVu, 12);
  EXPECT_EQ(f.getHeightPix(), twelve->getHeightPix());
  EXPECT_EQ(f.getStringWidth("Hello"), twelve->getStringWidth("Hello"));
  float small = f.getStringWidth("Hello");
  f.setHeightPix(30);
  EXPECT_GT(f.getStringWidth("Hello"), small * 2);
  f.setHeightPix(0); // ignored
  EXPECT_GT(f.getHeightPix(), 30);
}

TEST(KTrueTextMeasure, CharacterSpansAndIndexes) {
  useLatinGlyphSet();
  auto f = font(kDejaVu, 20);
  const char *text = "ab cd";
  float a = f->getCharWidth('a'), b = f->getCharWidth('b'), sp = f->getCharWidth(' ');
  int x1 = 0, x2 = 0;
  ASSERT_TRUE(f->getCharacterSpan(text, 10, 0, 5, 0, 1, &x1, &x2));
  EXPECT_EQ(x1, static_cast<int>(15 + a));
  EXPECT_EQ(x2, static_cast<int>(15 + a + b));
  ASSERT_TRUE(f->getCharacterSpan(text, 10, 0, 5, 0, 5, &x1, &x2)); // the end
  EXPECT_EQ(x1, static_cast<int>(15 + f->getStringWidth(text)));
  EXPECT_EQ(x2, x1);
  EXPECT_FALSE(f->getCharacterSpan(text, 10, 0, 5, 0, 6, &x1, &x2));
  EXPECT_EQ(x1, 10);
  EXPECT_EQ(x2, 10);

  EXPECT_EQ(f->getCharacterIndexAt(text, 10, 0, 5, 0, 15, false), 0);
  EXPECT_EQ(f->getCharacterIndexAt(text, 10, 0, 5, 0, static_cast<int>(15 + a), false), 1);
  EXPECT_EQ(f->getCharacterIndexAt(text, 10, 0, 5, 0, static_cast<int>(15 + a + b + 1), false), 2);
  EXPECT_EQ(f->getCharacterIndexAt(text, 10, 0, 5, 0, 14, false), -1);
  EXPECT_EQ(f->getCharacterIndexAt(text, 10, 0, 5, 0, 14, true), 0);
  int end = static_cast<int>(15 + f->getStringWidth(text));
  EXPECT_EQ(f->getCharacterIndexAt(text, 10, 0, 5, 0, end + 1, false), 5); // within a blank after
  EXPECT_EQ(f->getCharacterIndexAt(text, 10, 0, 5, 0, end + static_cast<int>(sp) + 50, false), -1);
  EXPECT_EQ(f->getCharacterIndexAt(text, 10, 0, 5, 0, end + 500, true), 5);

  float fx1 = 0, fx2 = 0;
  ASSERT_TRUE(f->getCharacterSpanF(text, 10.25f, 0, 0, 0.5f, 1, &fx1, &fx2));
  EXPECT_FLOAT_EQ(fx1, 10.25f + a + 0.5f);
  EXPECT_FLOAT_EQ(fx2, fx1 + b);
}

// ---------------------------------------------------------------- glyph set

TEST(KTrueTextGlyphSet, AFontKeepsTheSetItWasMadeWith) {
  useLatinGlyphSet();
  auto latin = font(kDejaVu, 20);
  float hello = latin->getStringWidth("Hello");
  size_t latinSet = KTrueTextInspector::setSize(*latin);

  // The set grows to 2048 CJK code points after the first font exists.
  std::string cjk = range(0x4E00, 0x4E00 + 2100);
  const char *texts[] = {cjk.c_str()};
  EXPECT_FALSE(KTrueText::buildGlyphSet(1, texts, 1));
  auto chinese = font(kZenHei, 20);

  // The first font rebuilds from its own set: nothing overflows, nothing new.
  latin->setHeightPix(24);
  latin->setHeightPix(20);
  EXPECT_EQ(KTrueTextInspector::setSize(*latin), latinSet);
  EXPECT_LE(KTrueTextInspector::glyphs(*latin).size(), latinSet);
  EXPECT_EQ(latin->getStringWidth("Hello"), hello);
  EXPECT_EQ(latin->findGlyph(0x4E10), latin->findGlyph(0xFFFD));
  // The second has the new ones.
  EXPECT_EQ(KTrueTextInspector::setSize(*chinese), 2048u);
  EXPECT_NE(chinese->findGlyph(0x4E10), chinese->findGlyph(0xFFFD));
  EXPECT_EQ(chinese->findGlyph(0xE9), chinese->findGlyph(0xFFFD)); // not in its set
}

// ---------------------------------------------------------------- atlas

namespace {

// Every glyph lies in its page and in no other glyph's rectangle; nothing
// is written outside the rectangles; the copied pixels are FreeType's own
// rendering with the flags that placed the glyph.
void checkAtlas(KTrueText &f, const std::string &label) {
  SCOPED_TRACE(label);
  auto glyphs = KTrueTextInspector::glyphs(f);
  ASSERT_FALSE(glyphs.empty());
  int pages = f.getPageCount();
  ASSERT_GE(pages, 1);
  ASSERT_LE(pages, KTrueText::kMaxPages);
  std::vector<std::vector<int>> owner(pages);
  for (int p = 0; p < pages; ++p) {
    int size = KTrueTextInspector::pageSize(f, p);
    ASSERT_GE(size, 4);
    ASSERT_EQ(size & (size - 1), 0) << "page size is a power of two";
    ASSERT_EQ(KTrueTextInspector::coverage(f, p).size(), static_cast<size_t>(size) * size);
    owner[p].assign(static_cast<size_t>(size) * size, -1);
  }
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const auto &g = glyphs[i];
    ASSERT_GE(g.page, 0);
    ASSERT_LT(g.page, pages);
    int size = KTrueTextInspector::pageSize(f, g.page);
    ASSERT_LE(0, g.x1);
    ASSERT_LE(g.x1, g.x2);
    ASSERT_LE(g.x2, size);
    ASSERT_LE(0, g.y1);
    ASSERT_LE(g.y1, g.y2);
    ASSERT_LE(g.y2, size);
    for (int y = g.y1; y < g.y2; ++y)
      for (int x = g.x1; x < g.x2; ++x) {
        int &o = owner[g.page][static_cast<size_t>(y) * size + x];
        ASSERT_EQ(o, -1) << "glyphs " << o << " and " << i << " overlap";
        o = static_cast<int>(i);
      }
  }
  for (int p = 0; p < pages; ++p) {
    const auto &cov = KTrueTextInspector::coverage(f, p);
    for (size_t k = 0; k < cov.size(); ++k)
      if (owner[p][k] < 0)
        ASSERT_EQ(cov[k], 0) << "ink outside every glyph on page " << p;
  }
  FT_Face face = KTrueTextInspector::face(f);
  for (size_t i = 0; i < glyphs.size(); i += 5) {
    const auto &g = glyphs[i];
    FT_UInt index = FT_Get_Char_Index(face, g.codePoint);
    ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT), 0);
    const FT_Bitmap &bm = face->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.pitch < 0)
      continue;
    // A glyph larger than the page is cut at the page's edge.
    int size = KTrueTextInspector::pageSize(f, g.page);
    ASSERT_EQ(std::min(static_cast<int>(bm.width), size - g.x1), g.x2 - g.x1) << "U+" << std::hex << g.codePoint;
    ASSERT_EQ(std::min(static_cast<int>(bm.rows), size - g.y1), g.y2 - g.y1) << "U+" << std::hex << g.codePoint;
    const auto &cov = KTrueTextInspector::coverage(f, g.page);
    for (int y = 0; y < g.y2 - g.y1; ++y)
      ASSERT_EQ(std::memcmp(&cov[static_cast<size_t>(g.y1 + y) * size + g.x1], bm.buffer + y * bm.pitch,
                            g.x2 - g.x1),
                0)
          << "U+" << std::hex << g.codePoint << " row " << std::dec << y;
  }
}

} // namespace

TEST(KTrueTextAtlas, GlyphsStayInTheirSlotsAcrossFontsAndSizes) {
  std::string text = range(32, 0x17F) + range(0x391, 0x3C9) + range(0x410, 0x44F) + range(0x4E00, 0x4E00 + 400) +
                     range(0x3041, 0x3096);
  const char *texts[] = {text.c_str()};
  ASSERT_TRUE(KTrueText::buildGlyphSet(1, texts, 1));
  struct Case {
    const char *path;
    int pixels;
  };
  const Case cases[] = {{kDejaVu, 8},    {kDejaVu, 14},    {kDejaVu, 20},   {kDejaVu, 33},    {kDejaVuSerif, 26},
                        {kFreeSans, 12}, {kFreeSans, 26},  {kFreeSerif, 40}, {kZenHei, 11},   {kZenHei, 16},
                        {kZenHei, 24},   {kZenHei, 48}};
  for (const Case &c : cases) {
    LogCapture capture;
    auto f = font(c.path, c.pixels);
    ASSERT_TRUE(f->hasFace()) << c.path;
    checkAtlas(*f, std::string(c.path) + " at " + std::to_string(c.pixels));
    EXPECT_GT(f->getStringWidth("Text \xE4\xB8\xAD"), 0);
  }
}

// Fonts of one file share its face, each with its own size: every size
// renders as it does in a font made alone, whichever size came first and
// whichever goes first.
TEST(KTrueTextAtlas, SizesOfOneFileShareTheFaceAndRenderAsAlone) {
  useLatinGlyphSet();
  const int sizes[] = {8, 14, 20, 26};
  std::vector<std::vector<uint8_t>> alone;
  for (int pixels : sizes) {
    auto f = font(kFreeSans, pixels);
    ASSERT_GT(f->getStringWidth("A"), 0);
    alone.push_back(KTrueTextInspector::coverage(*f, 0));
  }
  std::vector<std::unique_ptr<KTrueText>> together;
  for (int i = 3; i >= 0; --i) {
    together.push_back(font(kFreeSans, sizes[i]));
    ASSERT_GT(together.back()->getStringWidth("A"), 0);
    EXPECT_EQ(KTrueTextInspector::coverage(*together.back(), 0), alone[static_cast<size_t>(i)]) << sizes[i];
  }
  EXPECT_EQ(KTrueTextInspector::face(*together[0]), KTrueTextInspector::face(*together[3]));
  EXPECT_EQ(together[0]->getLineHeight(), font(kFreeSans, 26)->getLineHeight());
  // The first font gone, a later size still renders and measures as alone.
  together.erase(together.begin());
  together.push_back(font(kFreeSans, 11));
  auto single = font(kFreeSans, 11);
  EXPECT_NE(KTrueTextInspector::face(*together.back()), nullptr);
  EXPECT_EQ(together.back()->getStringWidth("Shared faces"), single->getStringWidth("Shared faces"));
  together.clear();
  auto again = font(kFreeSans, 20);
  ASSERT_GT(again->getStringWidth("A"), 0);
  EXPECT_EQ(KTrueTextInspector::coverage(*again, 0), alone[2]);
}

TEST(KTrueTextAtlas, HugeGlyphsAreCutToThePage) {
  useLatinGlyphSet();
  auto f = font(kDejaVu, 700);
  checkAtlas(*f, "DejaVu at 700");
}

TEST(KTrueTextAtlas, FullAtlasWarnsOnceAndKeepsTheReplacementGlyph) {
  // 2048 characters DejaVu has.
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, kDejaVu, 0, &face), 0);
  std::string text;
  std::vector<uint32_t> chars;
  FT_UInt index;
  for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0 && chars.size() < 1950;
       c = FT_Get_Next_Char(face, c, &index))
    if (c > 127 && c != 0xFEFF && c != 0xFFFD) {
      chars.push_back(static_cast<uint32_t>(c));
      text += encodeUtf8(static_cast<uint32_t>(c));
    }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  const char *texts[] = {text.c_str()};
  ASSERT_TRUE(KTrueText::buildGlyphSet(1, texts, 1));

  LogCapture capture;
  auto f = font(kDejaVu, 90);
  EXPECT_EQ(f->getPageCount(), KTrueText::kMaxPages);
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_EQ(capture.lines[0], std::string("KTrueText: ") + kDejaVu +
                                  ": maximum graphics per font reached, some characters will be missing, WARNING.");
  checkAtlas(*f, "full atlas");
  // The last characters did not fit and show the replacement glyph.
  int replacement = f->findGlyph(0xFFFD);
  ASSERT_GE(replacement, 0);
  EXPECT_EQ(KTrueTextInspector::glyphs(*f)[replacement].codePoint, 0xFFFDu);
  EXPECT_EQ(f->findGlyph(chars.back()), replacement);
  EXPECT_NE(f->findGlyph('A'), replacement);
}

// ---------------------------------------------------------------- layout

namespace {

struct Box {
  int left, top, right, bottom;
};

Box charBox(KTrueText &f, const char *text, int x1, int x2, int alignment, int index) {
  Box b{-1, -1, -1, -1};
  EXPECT_TRUE(f.multilineOp3(text, x1, x2, 100, alignment, 0, 20, index, &b.left, &b.top, &b.right, &b.bottom))
      << "index " << index;
  return b;
}

// Right edge of the last character of each visual line, keyed by the line
// top.
std::map<int, int> lineRights(KTrueText &f, const std::string &text, int x1, int x2, int alignment) {
  std::map<int, int> rights;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' || text[i] == '\n')
      continue;
    Box b = charBox(f, text.c_str(), x1, x2, alignment, static_cast<int>(i));
    rights[b.top] = std::max(rights[b.top], b.right);
  }
  return rights;
}

} // namespace

class KTrueTextLayout : public ::testing::Test {
protected:
  void SetUp() override {
    useLatinGlyphSet();
    f = font(kDejaVu, 20);
    ASSERT_TRUE(f->hasFace());
  }
  int width(const char *text) { return static_cast<int>(f->getStringWidth(text)); }
  std::unique_ptr<KTrueText> f;
};

TEST_F(KTrueTextLayout, HeightCountsLinesParagraphsAndTheTrailingLineFeed) {
  f->setLineSpacing(4);
  EXPECT_EQ(f->multilineOp0("a\nb", 0, 200, 10, 0, 0, 20), 44);
  EXPECT_EQ(f->multilineOp0("a\nb\n", 0, 200, 10, 0, 0, 20), 68);
  EXPECT_EQ(f->multilineOp0("", 0, 200, 10, 0, 0, 20), 20);
  EXPECT_EQ(f->multilineOp0("\n\n", 0, 200, 10, 0, 0, 20), 68);
  EXPECT_EQ(f->drawMultiline("a\nb", 0, 200, 10, 0, 0, 20), 54); // no window: measures only
  f->setLineSpacing(0);
  EXPECT_EQ(f->multilineOp0("a", 0, 200, 0, 0, 0, -1), f->getHeightPix());
  EXPECT_EQ(f->getLineSpacing(), 0);
}

TEST_F(KTrueTextLayout, WrapsAtBlanksAndDropsThemAtLineEnds) {
  const char *text = "aaa bbb ccc";
  int x2 = 10 + width("aaa bbb") + 2;
  EXPECT_EQ(f->multilineOp0(text, 10, x2, 0, 0, 0, 20), 40);
  EXPECT_EQ(f->multilineOp5(text, 10, x2, 0, 0, 0, 20), width("aaa bbb"));
  Box c = charBox(*f, text, 10, x2, 0, 8);
  EXPECT_EQ(c.left, 10);
  EXPECT_EQ(c.top, 120);
  EXPECT_EQ(c.bottom, 140);
  // Right aligned: the first line ends at x2 without its blank.
  Box b = charBox(*f, text, 10, x2, 1, 6);
  EXPECT_EQ(b.right, x2);
  Box c2 = charBox(*f, text, 10, x2, 1, 10);
  EXPECT_EQ(c2.right, x2);
  // Centred.
  Box first = charBox(*f, text, 10, x2, 2, 8);
  EXPECT_EQ(first.left, static_cast<int>(10 + (x2 - 10 - width("ccc")) / 2.0f + 0.5f));
  // Alignment 5 keeps blanks: the one that did not fit starts line 2.
  Box blank = charBox(*f, text, 10, x2, 5, 7);
  EXPECT_EQ(blank.top, 120);
  EXPECT_EQ(blank.left, 10);
}

TEST_F(KTrueTextLayout, ALongWordStaysOnOneLine) {
  const char *text = "go Pneumonoultramicroscopic now";
  int x2 = width("go ") + 5;
  Box p = charBox(*f, text, 0, x2, 0, 3);
  Box w = charBox(*f, text, 0, x2, 0, 30);
  EXPECT_EQ(p.top, 120);
  EXPECT_EQ(w.top, p.top); // later words stay with it
  EXPECT_EQ(f->multilineOp0(text, 0, x2, 0, 0, 0, 20), 40);
  EXPECT_EQ(f->multilineOp5(text, 0, x2, 0, 0, 0, 20), width("Pneumonoultramicroscopic now"));
  // Alone, it does not split either.
  EXPECT_EQ(f->multilineOp0("Pneumonoultramicroscopic", 0, 30, 0, 0, 0, 20), 20);
}

TEST_F(KTrueTextLayout, JustifiesEveryLineButAParagraphsLast) {
  const std::string text = "the quick brown fox jumps over the lazy dog and keeps running far away\nsecond one";
  const int x1 = 20, x2 = 20 + 170;
  auto rights = lineRights(*f, text, x1, x2, 3);
  ASSERT_GE(rights.size(), 4u);
  auto last = std::prev(rights.end());
  auto paragraphLast = std::prev(last);
  for (auto it = rights.begin(); it != paragraphLast; ++it)
    EXPECT_NEAR(it->second, x2, 1) << "line at " << it->first;
  // Not stretched: the first paragraph's last line and the second paragraph.
  EXPECT_LT(paragraphLast->second, x2 - 10);
  EXPECT_EQ(last->second, x1 + width("second one"));
  // The space extra it used is gone afterwards.
  float before = f->getStringWidth("a b");
  int xa = 0, xb = 0;
  f->getCharacterSpan("a b", 0, 0, 0, 0, 3, &xa, &xb);
  EXPECT_EQ(xa, static_cast<int>(before));
}

TEST_F(KTrueTextLayout, BreakAnywhereModes) {
  // Alignment 4 breaks inside words and spreads the characters: five
  // monospaced letters a line, the last line as it is.
  auto mono = font("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 20);
  const std::string letters = "abcdefghijklmnopq";
  int cell = static_cast<int>(mono->getCharWidth('a'));
  int x2 = 5 * cell + 3;
  auto rights = lineRights(*mono, letters, 0, x2, 4);
  ASSERT_EQ(rights.size(), 4u);
  for (auto it = rights.begin(); it != std::prev(rights.end()); ++it)
    EXPECT_NEAR(it->second, x2, 1);
  EXPECT_EQ(std::prev(rights.end())->second, 2 * cell);
  // Alignment 0 breaks anywhere once East Asian text begins.
  auto cjk = font(kZenHei, 20);
  std::string chinese = std::string("ab ") + kChinese + kChinese;
  int cw = static_cast<int>(cjk->getCharWidth(0x4E2D));
  int cx2 = static_cast<int>(cjk->getStringWidth("ab ")) + 2 * cw + cw / 2;
  EXPECT_EQ(cjk->multilineOp0(chinese.c_str(), 0, cx2, 0, 0, 0, 20), 100); // "ab 中文", then 4 + 4 + 2... per 3
  EXPECT_EQ(cjk->multilineOp0("abcdefghijkl", 0, cw, 0, 0, 0, 20), 20);
  // A character wider than the line stands alone.
  EXPECT_EQ(f->multilineOp0("WWW", 0, 5, 0, 4, 0, 20), 60);
}

TEST_F(KTrueTextLayout, IndexAtAPointCountsTheWholeText) {
  const char *text = "aaa bbb \x01x\nccc";
  int x2 = width("aaa bbb") + 2;
  // Line 1 "aaa bbb", line 2 "x" (after a skipped but counted control
  // character), line 3 "ccc"; 14 characters in all.
  EXPECT_EQ(f->multilineOp4(text, 0, x2, 0, 0, 0, 20, 1, 5), 0);
  EXPECT_EQ(f->multilineOp4(text, 0, x2, 0, 0, 0, 20, 1, 25), 9);
  EXPECT_EQ(f->multilineOp4(text, 0, x2, 0, 0, 0, 20, width("c") + 1, 45), 12);
  EXPECT_EQ(f->multilineOp4(text, 0, x2, 0, 0, 0, 20, 500, 45), 14);
  EXPECT_EQ(f->multilineOp4(text, 0, x2, 0, 0, 0, 20, 500, 5), 7);
  EXPECT_EQ(f->multilineOp4(text, 0, x2, 0, 0, 0, 20, 5, 75), -1);
  EXPECT_EQ(f->multilineOp4(text, 0, x2, 0, 0, 0, 20, 5, -3), -1);
  Box x = charBox(*f, text, 0, x2, 0, 9);
  EXPECT_EQ(x.top, 120);
  EXPECT_EQ(x.left, 0);
  Box end = charBox(*f, text, 0, x2, 0, 14);
  EXPECT_EQ(end.top, 140);
  EXPECT_EQ(end.left, width("ccc"));
  int l, t, r, b;
  EXPECT_FALSE(f->multilineOp3(text, 0, x2, 0, 0, 0, 20, 15, &l, &t, &r, &b));
}

TEST_F(KTrueTextLayout, LongParagraphsAndHostileTextStayInTheBuffer) {
  std::string longText;
  for (int i = 0; i < 700; ++i)
    longText += "word\x01 ";
  EXPECT_GT(f->multilineOp0(longText.c_str(), 0, 300, 0, 3, 0, 20), 20);
  EXPECT_GT(f->multilineOp5(longText.c_str(), 0, 300, 0, 4, 0, 20), 0);
  EXPECT_GE(f->multilineOp4(longText.c_str(), 0, 300, 0, 0, 0, 20, 10, 30), 0);
  std::string unbroken(9000, 'm');
  EXPECT_EQ(f->multilineOp0(unbroken.c_str(), 0, 300, 0, 0, 0, 20), 20);
  EXPECT_GT(f->multilineOp0(unbroken.c_str(), 0, 300, 0, 4, 0, 20), 20);
  EXPECT_EQ(f->multilineOp0(nullptr, 0, 300, 0, 0, 0, 20), 0);
  // No room at all: one line of words, or one character a line.
  EXPECT_EQ(f->multilineOp0("abc", 300, 0, 0, 0, 0, 20), 20);
  EXPECT_EQ(f->multilineOp0("abc", 300, 0, 0, 4, 0, 20), 60);
}

// ---------------------------------------------------------------- drawing

namespace {

struct Rgba {
  Uint8 r, g, b, a;
};

class TextWindow : public ::testing::Test {
protected:
  static const int W = 480, H = 240;
  void SetUp() override {
    useLatinGlyphSet();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    open();
  }
  void TearDown() override {
    delete window;
    KMain::shutDownSdl();
  }
  void open() {
    window = KEngine::createWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->createGameWindow(W, H, 32, true, "text"));
    clear();
  }
  void clear() {
    SDL_SetRenderDrawColor(window->getRenderer(), 0, 0, 0, 255);
    SDL_RenderClear(window->getRenderer());
  }
  std::vector<Rgba> pixels() {
    std::vector<Rgba> out(static_cast<size_t>(W * H));
    EXPECT_EQ(SDL_RenderReadPixels(window->getRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), W * 4), 0);
    return out;
  }
  // Inked columns and rows (any channel above 100).
  SDL_Rect ink() {
    auto p = pixels();
    int x1 = W, y1 = H, x2 = -1, y2 = -1;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Rgba &c = p[static_cast<size_t>(y) * W + x];
        if (std::max({c.r, c.g, c.b}) > 100) {
          x1 = std::min(x1, x);
          x2 = std::max(x2, x);
          y1 = std::min(y1, y);
          y2 = std::max(y2, y);
        }
      }
    if (x2 < 0)
      return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{x1, y1, x2 - x1 + 1, y2 - y1 + 1};
  }
  template <typename Draw> SDL_Rect inkOf(Draw draw) {
    clear();
    draw();
    return ink();
  }
  // The two drawings are the same pixel for pixel, with some ink.
  static void expectSamePixels(const std::vector<Rgba> &got, const std::vector<Rgba> &want, size_t minInked) {
    ASSERT_EQ(got.size(), want.size());
    size_t differing = 0, inked = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      differing += std::memcmp(&got[i], &want[i], sizeof(Rgba)) != 0;
      inked += got[i].r > 100;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(inked, minInked);
  }
  void save(const std::string &name) {
    auto p = pixels();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = W;
    image.height = H;
    image.format = PNG_FORMAT_RGBA;
    png_image_write_to_file(&image, testsupport::outputPath(name).c_str(), 0, p.data(), W * 4, nullptr);
  }
  KWindowSDL *window = nullptr;
};

} // namespace

TEST_F(TextWindow, LeftRightCentredAndNumbersLandWhereMeasured) {
  auto f = font(kDejaVu, 20);
  const char *text = "Hello";
  const int w = static_cast<int>(f->getStringWidth(text));
  SDL_Rect left = inkOf([&] { f->drawStringLeft(text, 40, 30); });
  ASSERT_GT(left.w, 10);
  EXPECT_GE(left.y, 30);
  EXPECT_LE(left.y + left.h, 30 + f->getHeightPix() + 1);
  EXPECT_LE(left.x + left.w, 40 + w + 1);

  SDL_Rect right = inkOf([&] { f->drawStringRight(text, 300, 30); });
  EXPECT_EQ(right.x, left.x + (300 - w) - 40);
  EXPECT_EQ(right.w, left.w);

  SDL_Rect centred = inkOf([&] { f->drawStringCentered(text, 100, 300, 30); });
  EXPECT_EQ(centred.x, left.x - 40 + 100 + (300 - w - 100) / 2);

  SDL_Rect leftF = inkOf([&] { f->drawStringLeftF(text, 40.0f, 30.0f); });
  EXPECT_EQ(leftF.x, left.x);

  SDL_Rect number = inkOf([&] { f->drawNumberLeft(-12345, 40, 30); });
  SDL_Rect digits = inkOf([&] { f->drawStringLeft("-12345", 40, 30); });
  EXPECT_EQ(number.x, digits.x);
  EXPECT_EQ(number.w, digits.w);
  SDL_Rect numberRight = inkOf([&] { f->drawNumberRight(77, 300, 30); });
  EXPECT_LE(numberRight.x + numberRight.w, 301);
  SDL_Rect numberCentred = inkOf([&] { f->drawNumberCentered(77, 100, 300, 30); });
  EXPECT_GT(numberCentred.x, 180);
}

TEST_F(TextWindow, HalfResolutionHalvesPositions) {
  auto full = font(kDejaVu, 20);
  auto half = font(kDejaVu, 40, true);
  SDL_Rect a = inkOf([&] { full->drawStringLeft("Half", 50, 20); });
  SDL_Rect b = inkOf([&] { half->drawStringLeft("Half", 100, 40); });
  EXPECT_EQ(b.x, a.x);
  EXPECT_EQ(b.y, a.y);
  EXPECT_EQ(b.w, a.w);
}

TEST_F(TextWindow, ColourAlphaAndBlendModeReachThePages) {
  auto f = font(kDejaVu, 30);
  f->setColor(1, 0, 0, 1);
  clear();
  f->drawStringLeft("HHH", 10, 10);
  auto p = pixels();
  int red = 0, other = 0;
  for (const Rgba &c : p) {
    red += c.r > 200;
    other += c.g > 30 || c.b > 30;
  }
  EXPECT_GT(red, 50);
  EXPECT_EQ(other, 0);
  // The colour survives a size change (new pages).
  f->setHeightPix(24);
  clear();
  f->drawStringLeft("HHH", 10, 10);
  p = pixels();
  other = 0;
  for (const Rgba &c : p)
    other += c.g > 30 || c.b > 30;
  EXPECT_EQ(other, 0);

  f->setAlpha(0);
  EXPECT_EQ(inkOf([&] { f->drawStringLeft("HHH", 10, 10); }).w, 0);
  f->setAlpha(1);
  f->setBlendMode(0);
  ASSERT_NE(f->getPage(0), nullptr);
  EXPECT_EQ(f->getPage(0)->getSDLBlendMode(), SDL_BLENDMODE_ADD);
  EXPECT_EQ(f->getPage(5), nullptr);
}

// The font table and the loading text open the same files at the same
// sizes: they share one atlas, and each still draws in its own colour.
// What a font draws from glyphs rendered ahead is what it draws from glyphs
// rendered on the main thread, pixel for pixel.
TEST_F(TextWindow, TextRenderedAheadDrawsTheSamePixels) {
  KWorkerPool::setWorkerCount(3);
  const std::string text = std::string("Quartz glyphs ") + kChinese + " \xC3\xA9\xCE\xA9 12345";
  auto draw = [&](KTrueText &f) {
    clear();
    f.drawStringLeft(text.c_str(), 5, 5);
    f.drawStringLeftF(text.c_str(), 5.5f, 60.25f);
    f.drawStringInRect(text.c_str(), 10, 120, 300, 150, 3, 2);
    f.drawNumberRight(-9876, 470, 180);
    return pixels();
  };
  std::vector<Rgba> main;
  {
    KTrueTextInspector::MainThreadOnly mainThread;
    auto f = font(kDejaVuSerif, 24);
    main = draw(*f);
  }
  auto f = font(kDejaVuSerif, 24);
  EXPECT_TRUE(KTrueTextInspector::renderingAhead(*f));
  KWorkerPool::shutDown();
  std::vector<Rgba> ahead = draw(*f);
  EXPECT_TRUE(KTrueTextInspector::renderedAhead(*f));
  save("text_rendered_ahead.png");
  KWorkerPool::setWorkerCount(-1);
  expectSamePixels(ahead, main, 500);
}

// A font renders a glyph only when a text first draws it, and draws and
// measures every text exactly as the whole set rendered at once does: with
// glyphs the file lacks, characters outside the set, a byte-order mark,
// glyphs reaching above the line top, and texts drawn again after others
// brought new glyphs onto the pages.
TEST_F(TextWindow, GlyphsRenderedWhenFirstDrawnDrawAsTheWholeSet) {
  KTrueTextInspector::MainThreadOnly mainThread;
  struct Case {
    const char *path;
    int pixels;
    bool half;
  };
  const Case cases[] = {{kDejaVu, 20, false}, {kDejaVuSerif, 30, true}, {kFreeSans, 13, false}, {kZenHei, 24, false}};
  const std::string texts[] = {
      "Hello, World",
      std::string("\xC3\x92\xC3\x89 caf\xC3\xA9 ") + kChinese, // Ò reaches above the line top
      "\xCE\xB1\xCE\xB2\xCE\xB3 \xE2\x82\xAC x\xF0\x90\x90\x80y \xEF\xBB\xBF" "Z", // euro and U+10400: outside
      "Hello again, Sphinx of black quartz: judge my vow! 0123456789 \xC3\x80\xC3\x81\xC3\x82\xC3\x83\xC3\x84",
      "Hello, World"};
  // Every way of drawing a text, onto a cleared window.
  auto draw = [&](KTrueText &f, const std::string &text) {
    clear();
    f.drawStringLeft(text.c_str(), 5, 5);
    f.drawStringLeftF(text.c_str(), 5.5f, 60.25f);
    f.drawStringInRect(text.c_str(), 10, 110, 300, 135, 3, 2);
    f.drawStringRight(text.c_str(), 470, 140);
    f.drawMultiline(text.c_str(), 10, 200, 170, 0, 0, -1);
    // Scaled, the copies read the margin past each glyph too.
    window->setWorldView(0, 0, 0, 1.5f, false);
    f.drawStringLeftF(text.c_str(), 20.25f, 130.5f);
    window->resetWorldView();
    return pixels();
  };
  auto measures = [&](KTrueText &f, const std::string &text) {
    float x1 = 0, x2 = 0;
    f.getCharacterSpanF(text.c_str(), 3, 0, 0, 1, 4, &x1, &x2);
    return std::vector<float>{f.getStringWidth(text.c_str()), f.getStringWidth(text.c_str(), 1, 1.5f), x1, x2,
                              static_cast<float>(f.getCharacterIndexAt(text.c_str(), 0, 0, 0, 0, 40, true))};
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.pixels));
    std::vector<std::vector<Rgba>> wholePixels;
    std::vector<std::vector<float>> wholeMeasures;
    {
      auto whole = font(c.path, c.pixels, c.half);
      KTrueTextInspector::wholeSet(*whole);
      ASSERT_EQ(KTrueTextInspector::pendingGlyphs(*whole), 0u);
      for (const std::string &text : texts) {
        wholeMeasures.push_back(measures(*whole, text));
        wholePixels.push_back(draw(*whole, text));
      }
    }
    auto lazy = font(c.path, c.pixels, c.half);
    // Measured before anything is drawn, then drawn text after text.
    std::vector<std::vector<float>> lazyMeasures;
    for (const std::string &text : texts)
      lazyMeasures.push_back(measures(*lazy, text));
    size_t pending = KTrueTextInspector::setSize(*lazy);
    for (size_t i = 0; i < std::size(texts); ++i) {
      SCOPED_TRACE("text " + std::to_string(i));
      const std::vector<Rgba> got = draw(*lazy, texts[i]);
      if (i == 0)
        save("text_rendered_when_drawn.png");
      expectSamePixels(got, wholePixels[i], 30);
      EXPECT_EQ(measures(*lazy, texts[i]), wholeMeasures[i]);
      EXPECT_EQ(lazyMeasures[i], wholeMeasures[i]);
      // Only the glyphs a text brings are rendered, none twice.
      const size_t left = KTrueTextInspector::pendingGlyphs(*lazy);
      EXPECT_GT(left, 0u);
      if (i + 1 < std::size(texts))
        EXPECT_LT(left, pending);
      else
        EXPECT_EQ(left, pending); // the first text again: nothing new
      pending = left;
    }
  }
}

// A font limited to one text draws it exactly as the whole set draws it
// (glyphs of the set reaching above the line top, like \xC3\x92, still move
// every glyph down), from a smaller page of its own, whether its glyphs
// were rendered ahead or not; other characters answer as missing ones.
TEST_F(TextWindow, FontLimitedToOneTextDrawsItAsTheWholeSet) {
  const std::string text = "Loading... 42 \xE2\x82\xAC"; // the euro sign lies outside the set
  auto draw = [&](KTrueText &f) {
    clear();
    f.drawStringCentered(text.c_str(), 0, W, 30);
    f.drawStringLeftF(text.c_str(), 5.5f, 120.25f);
    return pixels();
  };
  struct Case {
    const char *name;
    int workers; // 0: jobs run at once on the caller
    bool ahead;
  } cases[] = {{"rendered ahead", 0, true}, {"rendered on the main thread", -1, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    KWorkerPool::setWorkerCount(c.workers);
    std::optional<KTrueTextInspector::MainThreadOnly> mainThread;
    if (!c.ahead)
      mainThread.emplace();
    auto whole = font(kDejaVu, 30);
    auto limited = font(kDejaVu, 30);
    limited->limitToText(text.c_str());
    const std::vector<Rgba> expected = draw(*whole);
    const std::vector<Rgba> got = draw(*limited);
    save(std::string("text_limited_") + (c.ahead ? "ahead" : "main") + ".png");
    EXPECT_EQ(KTrueTextInspector::renderedAhead(*limited), c.ahead);
    mainThread.reset();
    KWorkerPool::setWorkerCount(-1);
    expectSamePixels(got, expected, 300);
    EXPECT_EQ(limited->getStringWidth(text.c_str()), whole->getStringWidth(text.c_str()));
    ASSERT_NE(limited->getPage(0), nullptr);
    EXPECT_NE(limited->getPage(0), whole->getPage(0));
    EXPECT_LT(KTrueTextInspector::pageSize(*limited, 0), KTrueTextInspector::pageSize(*whole, 0));

    EXPECT_EQ(limited->findGlyph('Q'), limited->findGlyph(0xFFFD));
    limited->limitToText("Q");
    EXPECT_NE(limited->findGlyph('Q'), limited->findGlyph(0xFFFD));
    EXPECT_EQ(limited->findGlyph('L'), limited->findGlyph(0xFFFD));
    // Without the limit it is the whole set's font again, sharing its pages.
    limited->limitToText(nullptr);
    EXPECT_EQ(limited->getPage(0), whole->getPage(0));
  }
}

TEST_F(TextWindow, FontsOfOneFileSizeAndSetShareTheirPages) {
  auto red = font(kDejaVu, 30);
  auto blue = font(kDejaVu, 30);
  auto smaller = font(kDejaVu, 20);
  auto serif = font(kDejaVuSerif, 30);
  ASSERT_NE(red->getPage(0), nullptr);
  EXPECT_EQ(blue->getPage(0), red->getPage(0));
  EXPECT_NE(smaller->getPage(0), red->getPage(0));
  EXPECT_NE(serif->getPage(0), red->getPage(0));
  EXPECT_EQ(blue->getStringWidth("Shared"), red->getStringWidth("Shared"));

  red->setColor(1, 0, 0, 1);
  blue->setColor(0, 0, 1, 1);
  clear();
  red->drawStringLeft("HHH", 10, 10);
  blue->drawStringLeft("HHH", 250, 10);
  red->drawStringLeft("HHH", 10, 120);
  auto p = pixels();
  int wrong = 0, redInk = 0, blueInk = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const Rgba &c = p[static_cast<size_t>(y) * W + x];
      if (x < 240) {
        redInk += c.r > 200;
        wrong += c.g > 30 || c.b > 30;
      } else {
        blueInk += c.b > 200;
        wrong += c.r > 30 || c.g > 30;
      }
    }
  save("text_shared_atlas.png");
  EXPECT_GT(redInk, 100);
  EXPECT_GT(blueInk, 50);
  EXPECT_EQ(wrong, 0);

  // Resizing one leaves the other on the shared pages.
  KGraphicSDL *page = blue->getPage(0);
  red->setHeightPix(24);
  EXPECT_EQ(blue->getPage(0), page);
  EXPECT_NE(red->getPage(0), page);
  red.reset();
  EXPECT_EQ(blue->getPage(0), page);
}

namespace {
struct Call {
  int phase;
  float left, top, right, bottom;
};
void record(KTextFace *, void *user, int phase, float l, float t, float r, float b) {
  static_cast<std::vector<Call> *>(user)->push_back({phase, l, t, r, b});
}
} // namespace

TEST_F(TextWindow, DrawingInARectangleCutsAndReportsTheCharacter) {
  auto f = font(kDejaVu, 30);
  std::vector<Call> calls;
  SDL_Rect r = inkOf([&] {
    f->drawStringInRect("WWWWWWWWWWWWWW", 50, 40, 120, 55, -8, -6, 0, 2, record, &calls);
  });
  ASSERT_GT(r.w, 0);
  EXPECT_GE(r.x, 50);
  EXPECT_GE(r.y, 40);
  EXPECT_LE(r.x + r.w, 120);
  EXPECT_LE(r.y + r.h, 55);
  ASSERT_EQ(calls.size(), 2u);
  float w = f->getCharWidth('W');
  EXPECT_EQ(calls[0].phase, 0);
  EXPECT_EQ(calls[1].phase, 1);
  EXPECT_FLOAT_EQ(calls[0].left, 42 + 2 * w);
  EXPECT_FLOAT_EQ(calls[0].right, 42 + 3 * w);
  EXPECT_FLOAT_EQ(calls[0].top, 34);
  calls.clear();
  f->drawStringInRect("ab", 0, 0, 400, 100, 0, 0, 0, 2, record, &calls);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].phase, 2);
  EXPECT_FLOAT_EQ(calls[0].left, f->getStringWidth("ab"));

  // Several clipped lines.
  SDL_Rect m = inkOf([&] {
    f->multilineOp2("one two three four five six", 30, 30, 150, 90, 0, -10, 0, 0, -1, -1, nullptr, nullptr);
  });
  EXPECT_GE(m.y, 30);
  EXPECT_LE(m.y + m.h, 90);
  EXPECT_GE(m.x, 30);
  EXPECT_LE(m.x + m.w, 150);
}

TEST_F(TextWindow, MalformedTextRightAlignedAndFacelessFontsAreSafe) {
  auto f = font(kDejaVu, 20);
  const std::string bytes("\x80\x80\xED\xA0\x80" "abc\xE2\x82", 10);
  std::unique_ptr<char[]> exact(new char[bytes.size() + 1]);
  std::memcpy(exact.get(), bytes.c_str(), bytes.size() + 1);
  SDL_Rect r = inkOf([&] { f->drawStringRight(exact.get(), 300, 20); });
  EXPECT_LE(r.x + r.w, 301);
  EXPECT_GT(r.w, 0);
  // Two stray bytes (C1 controls the font lacks) and an encoded surrogate
  // show the replacement glyph; the cut sequence ends the text.
  EXPECT_EQ(f->getStringWidth(exact.get()), 3 * f->getCharWidth(0xFFFD) + f->getStringWidth("abc"));

  KTrueText none("/no/such/font.ttf");
  SDL_Rect nothing = inkOf([&] {
    none.drawStringLeft("abc", 10, 10);
    none.drawStringRight("abc", 100, 10);
    none.drawStringCentered("abc", 0, 100, 10);
    none.drawNumberLeft(5, 10, 10);
    none.drawMultiline("abc\ndef", 0, 100, 10, 3, 0, -1);
    none.drawStringInRect("abc", 0, 0, 100, 100, 0, 0);
  });
  EXPECT_EQ(nothing.w, 0);
}

TEST_F(TextWindow, PagesComeBackAfterTheWindowIsReopened) {
  auto f = font(kDejaVu, 20);
  SDL_Rect before = inkOf([&] { f->drawStringLeft("Again", 10, 10); });
  ASSERT_GT(before.w, 0);
  delete window;
  window = nullptr;
  open();
  SDL_Rect after = inkOf([&] { f->drawStringLeft("Again", 10, 10); });
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.w, before.w);
}

TEST_F(TextWindow, RendersASampleSheet) {
  auto sans = font(kDejaVu, 20);
  auto serif = font(kFreeSerif, 26);
  auto small = font(kDejaVu, 11);
  auto cjk = font(kZenHei, 22);
  SDL_SetRenderDrawColor(window->getRenderer(), 40, 44, 52, 255);
  SDL_RenderClear(window->getRenderer());
  sans->setColor(1, 1, 1, 1);
  sans->drawStringLeft("Grey goo eats \xC3\xA9verything \xCE\xB1\xCE\xB2\xCE\xB3", 8, 4);
  serif->setColor(1, 0.8f, 0.3f, 1);
  serif->drawStringRight("Right aligned", W - 8, 30);
  small->setColor(0.6f, 0.9f, 1, 1);
  small->drawStringCentered("centred between 0 and the window width", 0, W, 62);
  sans->setColor(0.7f, 1, 0.7f, 1);
  sans->drawMultiline("Justified text: the quick brown fox jumps over the lazy dog, and the "
                      "last line is left as it is.",
                      8, 300, 80, 3, 0, -1);
  cjk->setColor(1, 0.5f, 0.5f, 1);
  cjk->drawMultiline((std::string(kChinese) + kChinese + kChinese).c_str(), 310, W - 8, 80, 0, 0, -1);
  sans->setColor(1, 1, 1, 0.5f);
  sans->drawStringInRect("Clipped inside a rectangle", 8, 200, 150, 230, 0, 4);
  save("text_sample.png");
  EXPECT_GT(ink().w, 400);
}

// ---------------------------------------------------------------- ahead

namespace {

struct PoolSize {
  explicit PoolSize(int count) { KWorkerPool::setWorkerCount(count); }
  ~PoolSize() { KWorkerPool::setWorkerCount(-1); }
};

} // namespace

// Glyphs a worker rendered from a face of its own make the very atlas the
// main thread makes: records, pages and widths, with the jobs run on the
// caller or on several threads, for fonts sharing a face at other sizes
// and for a glyph set the font lacks code points of (the CJK sample).
TEST(KTrueTextAhead, AtlasRenderedAheadIsTheMainThreadsOwn) {
  useLatinGlyphSet();
  struct Case {
    const char *path;
    int pixels;
    bool half;
  };
  const Case cases[] = {{kDejaVu, 12, false}, {kDejaVu, 20, false}, {kDejaVuSerif, 30, true},
                        {kDejaVu, 72, false}, {kFreeSerif, 11, false}};
  const std::string text = std::string("Ahead & behind ") + kChinese + "\xC3\xA9\xCE\xA9";
  for (int workers : {0, 3}) {
    PoolSize pool(workers);
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.pixels) + ", workers " +
                   std::to_string(workers));
      KTrueTextInspector::Snapshot main;
      float width = 0;
      {
        KTrueTextInspector::MainThreadOnly mainThread;
        auto f = font(c.path, c.pixels, c.half);
        EXPECT_FALSE(KTrueTextInspector::renderingAhead(*f));
        main = KTrueTextInspector::snapshot(*f);
        EXPECT_FALSE(KTrueTextInspector::renderedAhead(*f));
        width = f->getStringWidth(text.c_str());
      }
      ASSERT_FALSE(main.records.empty());
      // Another size of the same file alive meanwhile shares the face.
      auto other = font(c.path, c.pixels + 7, c.half);
      auto f = font(c.path, c.pixels, c.half);
      EXPECT_TRUE(KTrueTextInspector::renderingAhead(*f));
      KWorkerPool::shutDown(); // the jobs have run: none is taken back
      EXPECT_TRUE(KTrueTextInspector::snapshot(*f) == main);
      EXPECT_TRUE(KTrueTextInspector::renderedAhead(*f));
      EXPECT_FALSE(KTrueTextInspector::renderingAhead(*f));
      EXPECT_EQ(f->getStringWidth(text.c_str()), width);
    }
  }
}

// A font gone before its job ran or finished leaves the job nothing it
// needs: the job keeps the file's bytes alive, even when the font was the
// face's last user. A streamed face, or a size another font has already
// built, starts no job.
TEST(KTrueTextAhead, FontsGoneBeforeTheirJobsAreSafe) {
  useLatinGlyphSet();
  {
    PoolSize pool(4);
    for (int round = 0; round < 3; ++round)
      for (int pixels = 10; pixels < 60; pixels += 5) {
        auto f = font(round == 1 ? kDejaVuSerif : kDejaVu, pixels);
        EXPECT_TRUE(KTrueTextInspector::renderingAhead(*f));
        if (pixels % 2)
          f->setHeightPix(pixels + 1); // the first job is dropped for another
      }
    KWorkerPool::shutDown();
  }

  auto built = font(kDejaVu, 20);
  ASSERT_FALSE(KTrueTextInspector::snapshot(*built).records.empty());
  auto same = font(kDejaVu, 20);
  EXPECT_FALSE(KTrueTextInspector::renderingAhead(*same));

  const std::string bytes = testsupport::readFile(kDejaVuSerif);
  KTrueTextInspector::MemoryLimit streamed(static_cast<long>(bytes.size()) - 1);
  auto stream = font(kDejaVuSerif, 20);
  EXPECT_FALSE(KTrueTextInspector::renderingAhead(*stream));
  EXPECT_FALSE(KTrueTextInspector::snapshot(*stream).records.empty());
}

// Until the game's first frame is shown, fonts render only the glyphs the
// start-up measures or draws; the others start rendering ahead once that
// frame is presented. A font gone meanwhile is forgotten.
TEST(KTrueTextAhead, HeldFontsWaitForTheFirstFrame) {
  useLatinGlyphSet();
  PoolSize pool(2);
  struct OneFrameWindow : KWindowSDL {
    void processEvents() override { setQuitRequested(true); }
    void flipBackBuffer(bool) override { ++flips; }
    int flips = 0;
  } window;
  window.setFixedStep(false, 16, 1);

  KTrueText::holdRenderAhead();
  auto waiting = font(kDejaVu, 18);
  auto drawn = font(kDejaVuSerif, 24);
  font(kDejaVu, 30).reset();
  EXPECT_FALSE(KTrueTextInspector::renderingAhead(*waiting));
  EXPECT_FALSE(KTrueTextInspector::renderingAhead(*drawn));
  EXPECT_GT(drawn->getStringWidth("Drawn first"), 0.0f);
  EXPECT_FALSE(KTrueTextInspector::renderedAhead(*drawn));

  KShell shell;
  shell.runUpdateTick = [] {};
  bool heldWhileDrawing = false;
  shell.runDrawFrame = [&] { heldWhileDrawing = !KTrueTextInspector::renderingAhead(*waiting); };
  KMain::runFrameLoop(&window, shell, [] { return 1000u; });
  EXPECT_EQ(window.flips, 1);
  EXPECT_TRUE(heldWhileDrawing);
  EXPECT_TRUE(KTrueTextInspector::renderingAhead(*waiting));
  EXPECT_FALSE(KTrueTextInspector::renderingAhead(*drawn));
  KWorkerPool::shutDown();
  EXPECT_TRUE(KTrueTextInspector::renderedAhead(*waiting));

  // Released, fonts render ahead as soon as they are made.
  auto later = font(kDejaVu, 22);
  EXPECT_TRUE(KTrueTextInspector::renderingAhead(*later));
}

// A job still queued behind others when its font first measures is taken
// back: the font renders its own glyphs rather than wait, and the job,
// when its turn comes, does nothing.
TEST(KTrueTextAhead, AJobStillQueuedIsTakenBack) {
  useLatinGlyphSet();
  PoolSize pool(1);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto blocker = KWorkerPool::submit([released] {
    released.wait();
    return 0;
  });
  auto f = font(kDejaVu, 18);
  EXPECT_TRUE(KTrueTextInspector::renderingAhead(*f));
  const float width = f->getStringWidth("Taken back");
  EXPECT_FALSE(KTrueTextInspector::renderedAhead(*f));
  EXPECT_FALSE(KTrueTextInspector::renderingAhead(*f));
  release.set_value();
  blocker.get();
  KWorkerPool::shutDown();
  KTrueTextInspector::Snapshot queued = KTrueTextInspector::snapshot(*f);
  f.reset();

  auto ahead = font(kDejaVu, 18);
  KWorkerPool::shutDown();
  EXPECT_TRUE(KTrueTextInspector::snapshot(*ahead) == queued);
  EXPECT_TRUE(KTrueTextInspector::renderedAhead(*ahead));
  EXPECT_EQ(ahead->getStringWidth("Taken back"), width);
}
