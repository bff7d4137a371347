#include "engine/sdl/KPictureDecoder.h"
#include "engine/sdl/KPicturePrefetch.h"
#include "engine/src/generic/KWorkerPool.h"
#include "tests/engine/GraphicTestSupport.h"
#include "tests/engine/ImageTestHelpers.h"
#include "tests/engine/WorkerPoolSize.h"

#include <cstdio>
#include <filesystem>
#include <memory>

using namespace graphictest;

namespace {

struct PoolSize : WorkerPoolSize {
  explicit PoolSize(int count) : WorkerPoolSize(count, KPicturePrefetch::dropAll) {}
};

// Every byte differs from its neighbours, so a shifted row or a lost
// channel shows.
Picture pattern(int w, int h, int channels, int seed) {
  Picture p(w, h, channels);
  for (size_t i = 0; i < p.bytes.size(); ++i)
    p.bytes[i] = uint8_t((i * 7 + size_t(seed) * 13 + i / 5) & 0xff);
  return p;
}

struct Decoded {
  bool ok;
  int width, height, channels;
  std::vector<uint8_t> pixels;
  std::string reason;
  std::vector<uint32_t> words;
};

Decoded decodeFile(const std::string &path, int channels, bool now = false) {
  KPictureDecoder d;
  bool ok = now ? d.decodeFileNow(path.c_str(), channels) : d.decodeFile(path.c_str(), channels);
  Decoded out{ok, d.width(), d.height(), d.channels(), {}, d.failureReason(), {}};
  if (ok)
    out.pixels.assign(d.pixels(), d.pixels() + size_t(d.width()) * size_t(d.height()) * size_t(d.channels()));
  if (d.rgbWords())
    out.words.assign(d.rgbWords(), d.rgbWords() + size_t(d.width()) * size_t(d.height()));
  return out;
}

void expectSame(const Decoded &a, const Decoded &b, const std::string &what) {
  EXPECT_EQ(a.ok, b.ok) << what;
  EXPECT_EQ(a.width, b.width) << what;
  EXPECT_EQ(a.height, b.height) << what;
  EXPECT_EQ(a.channels, b.channels) << what;
  EXPECT_TRUE(a.pixels == b.pixels) << what;
}

std::string copyOfTestImage(const testsupport::TempDir &dir, const std::string &name) {
  std::string path = dir.file(name);
  const std::string bytes = imagetest::dataFile(name);
  EXPECT_FALSE(bytes.empty()) << name;
  EXPECT_TRUE(testsupport::writeFile(path, bytes));
  return path;
}

class Prefetch : public ::testing::TestWithParam<int> {
protected:
  testsupport::TempDir dir;
};

// What decodeFile hands over from a prefetch is what it would have decoded
// itself, for each channel count asked; a prefetch made for another
// channel count is not taken.
TEST_P(Prefetch, GivesTheSamePixelsAsADirectDecode) {
  PoolSize pool(GetParam());
  std::string rgba = dir.file("rgba.png"), rgb = dir.file("rgb.png");
  ASSERT_TRUE(pattern(37, 11, 4, 1).writePng(rgba));
  ASSERT_TRUE(pattern(5, 29, 3, 2).writePng(rgb));
  std::string jpeg = copyOfTestImage(dir, "colour420.jpg");
  std::string progressive = copyOfTestImage(dir, "progressive.jpg");
  struct Case {
    std::string path;
    int channels;
  };
  const Case cases[] = {{rgba, 0}, {rgba, 4}, {rgba, 3}, {rgb, 0}, {rgb, 4},
                        {jpeg, 0}, {jpeg, 4}, {progressive, 0}};
  for (const Case &c : cases) {
    const std::string what = c.path + " channels " + std::to_string(c.channels);
    KPicturePrefetch::start({c.path}, c.channels);
    EXPECT_EQ(KPicturePrefetch::pendingCount(), 1u) << what;
    Decoded prefetched = decodeFile(c.path, c.channels);
    EXPECT_EQ(KPicturePrefetch::pendingCount(), 0u) << what;
    ASSERT_TRUE(prefetched.ok) << what;
    expectSame(prefetched, decodeFile(c.path, c.channels, true), what);
    // A 3-channel picture also comes as the words its texture takes.
    ASSERT_EQ(prefetched.words.size(), prefetched.channels == 3 ? prefetched.pixels.size() / 3 : 0u) << what;
    for (size_t i = 0; i < prefetched.words.size(); ++i) {
      const uint8_t *p = &prefetched.pixels[i * 3];
      ASSERT_EQ(prefetched.words[i], uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) << what << " pixel " << i;
    }
  }

  KPicturePrefetch::start({rgba}, 4);
  Decoded other = decodeFile(rgba, 0);
  EXPECT_EQ(other.channels, 4);
  EXPECT_EQ(KPicturePrefetch::pendingCount(), 1u);
  KPicturePrefetch::dropAll();
  EXPECT_EQ(KPicturePrefetch::pendingCount(), 0u);
}

// Forty files of different sizes and formats, all queued at once, then
// loaded in an order of their own: each gets its own picture.
TEST_P(Prefetch, ManyFilesEachGetTheirOwnPicture) {
  PoolSize pool(GetParam());
  std::vector<std::string> paths;
  std::vector<Decoded> expected;
  for (int i = 0; i < 40; ++i) {
    paths.push_back(dir.file("p" + std::to_string(i) + ".png"));
    ASSERT_TRUE(pattern(3 + i * 5, 2 + i % 7, i % 2 ? 3 : 4, i).writePng(paths.back()));
    expected.push_back(decodeFile(paths.back(), 0, true));
  }
  KPicturePrefetch::start(paths, 0);
  // Queuing a file again while it waits does nothing.
  KPicturePrefetch::start({paths[3], paths[7]}, 0);
  EXPECT_EQ(KPicturePrefetch::pendingCount(), 40u);
  for (int k = 0; k < 40; ++k) {
    size_t i = size_t((k * 17) % 40);
    expectSame(decodeFile(paths[i], 0), expected[i], paths[i]);
  }
  EXPECT_EQ(KPicturePrefetch::pendingCount(), 0u);
}

// A result is handed over once: the file is gone after the prefetch, so
// only the first load can succeed; the second reads the file itself and
// fails as a load without prefetch would.
TEST_P(Prefetch, AResultIsTakenOnce) {
  PoolSize pool(GetParam());
  std::string path = dir.file("once.png");
  ASSERT_TRUE(pattern(9, 9, 4, 3).writePng(path));
  Decoded expected = decodeFile(path, 0, true);
  KPicturePrefetch::start({path}, 0);
  KPictureDecoder first;
  ASSERT_TRUE(first.decodeFile(path.c_str(), 0));
  std::filesystem::remove(path);
  Decoded second = decodeFile(path, 0);
  EXPECT_FALSE(second.ok);
  EXPECT_STREQ(second.reason.c_str(), "can't fopen");
  EXPECT_EQ(first.width(), expected.width);
  EXPECT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(), first.pixels()));
}

// Dropping while decodes still run waits for them and frees every result
// (the sanitizer build reports any that leaks); loads after that read the
// files themselves.
TEST_P(Prefetch, UnclaimedResultsAreDropped) {
  PoolSize pool(GetParam());
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) {
    paths.push_back(dir.file("d" + std::to_string(i) + ".png"));
    ASSERT_TRUE(pattern(400, 300, 4, i).writePng(paths.back()));
  }
  KPicturePrefetch::start(paths, 0);
  KPicturePrefetch::dropAll();
  EXPECT_EQ(KPicturePrefetch::pendingCount(), 0u);
  std::filesystem::remove(paths[0]);
  EXPECT_FALSE(decodeFile(paths[0], 0).ok);
  EXPECT_TRUE(decodeFile(paths[1], 0).ok);

  // Left for shut-down, which drops them too.
  KPicturePrefetch::start(paths, 4);
  KMain::shutDownSdl();
  EXPECT_EQ(KPicturePrefetch::pendingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Workers, Prefetch, ::testing::Values(0, 1, 4));

class PrefetchedPictures : public EngineWindowTest {
protected:
  void SetUp() override {
    EngineWindowTest::SetUp();
    KWorkerPool::setWorkerCount(3);
  }
  void TearDown() override {
    EngineWindowTest::TearDown();
    KWorkerPool::setWorkerCount(-1);
  }
  std::unique_ptr<KGraphicSDL> picture() { return std::unique_ptr<KGraphicSDL>(KEngine::createGraphic()); }
  testsupport::TempDir dir;
};

// A missing or damaged file is not handed over: the load reads it itself
// and logs exactly what it logs without a prefetch.
TEST_F(PrefetchedPictures, BadFilesFallBackWithTheSameLogLine) {
  std::string good = dir.file("good.png"), truncated = dir.file("truncated.png"), garbage = dir.file("garbage.png");
  ASSERT_TRUE(pattern(64, 64, 4, 5).writePng(good));
  std::string bytes = testsupport::readFile(good);
  ASSERT_TRUE(testsupport::writeFile(truncated, bytes.substr(0, bytes.size() / 2)));
  ASSERT_TRUE(testsupport::writeFile(garbage, "not a picture at all"));
  for (const std::string &path : {dir.file("missing.png"), truncated, garbage}) {
    std::vector<std::string> plain;
    {
      LogCapture log;
      EXPECT_FALSE(picture()->loadPicture(path.c_str()));
      plain = log.lines;
    }
    ASSERT_EQ(plain.size(), 1u) << path;
    LogCapture log;
    KGraphicSDL::prefetchPicture(path.c_str());
    EXPECT_FALSE(picture()->loadPicture(path.c_str()));
    EXPECT_EQ(log.lines, plain) << path;
    EXPECT_EQ(KPicturePrefetch::pendingCount(), 0u) << path;
  }
}

// prefetchPicture queues exactly the files each kind of load reads first:
// the load takes every one of them and draws the same picture.
TEST_F(PrefetchedPictures, LoadsTakeWhatPrefetchPictureQueued) {
  std::filesystem::create_directory(dir.file("art"));
  Picture pic = pattern(6, 4, 3, 7), mask = pattern(6, 4, 1, 8);
  ASSERT_TRUE(pic.writePng(dir.file("art/pic.png")));
  ASSERT_TRUE(mask.writePng(dir.file("art/mask.png")));
  ASSERT_TRUE(pattern(12, 8, 3, 9).writePng(dir.file("art/ipad3res_pic.png")));
  ASSERT_TRUE(pattern(12, 8, 1, 10).writePng(dir.file("art/ipad3res_mask.png")));
  // Data paths may come with backslashes.
  const std::string picPath = dir.path() + "\\art\\pic.png", maskPath = dir.path() + "\\art\\mask.png";
  struct Case {
    bool hiRes, withMask;
    float scale;
  };
  for (const Case &c : {Case{false, false, 1}, Case{false, true, 1}, Case{true, false, 2}, Case{true, true, 2}}) {
    const std::string what = std::string(c.hiRes ? "hi-res" : "plain") + (c.withMask ? " with mask" : "");
    window->setHiResArt(c.hiRes);
    auto load = [&](KGraphicSDL &p) {
      return c.withMask ? p.loadPictureWithMask(picPath.c_str(), maskPath.c_str()) : p.loadPicture(picPath.c_str());
    };
    auto direct = picture();
    ASSERT_TRUE(load(*direct)) << what;
    std::unique_ptr<uint32_t[]> expected(direct->readPixels());

    KGraphicSDL::prefetchPicture(picPath.c_str(), c.withMask ? maskPath.c_str() : nullptr);
    EXPECT_EQ(KPicturePrefetch::pendingCount(), c.withMask ? 2u : 1u) << what;
    auto prefetched = picture();
    ASSERT_TRUE(load(*prefetched)) << what;
    EXPECT_EQ(KPicturePrefetch::pendingCount(), 0u) << what;
    EXPECT_FLOAT_EQ(prefetched->getScale(), c.scale) << what;
    std::unique_ptr<uint32_t[]> pixels(prefetched->readPixels());
    const size_t count = size_t(prefetched->getPixelWidth()) * size_t(prefetched->getPixelHeight());
    ASSERT_EQ(count, size_t(direct->getPixelWidth()) * size_t(direct->getPixelHeight())) << what;
    EXPECT_TRUE(std::equal(pixels.get(), pixels.get() + count, expected.get())) << what;
  }
}

// An RGB picture taken from a prefetch becomes a texture of the same format
// as one SDL converts itself, and draws the same pixels: plain, turned,
// zoomed and faded, over a background.
TEST_F(PrefetchedPictures, RgbPictureDrawsAsWhenLoadedDirectly) {
  const std::string path = dir.file("photo.png");
  ASSERT_TRUE(pattern(40, 30, 3, 11).writePng(path));
  auto direct = picture();
  ASSERT_TRUE(direct->loadPicture(path.c_str()));
  KGraphicSDL::prefetchPicture(path.c_str());
  auto prefetched = picture();
  ASSERT_TRUE(prefetched->loadPicture(path.c_str()));
  ASSERT_EQ(KPicturePrefetch::pendingCount(), 0u);
  Uint32 directFormat = 0, prefetchedFormat = 0;
  SDL_QueryTexture(direct->getTexture(), &directFormat, nullptr, nullptr, nullptr);
  SDL_QueryTexture(prefetched->getTexture(), &prefetchedFormat, nullptr, nullptr, nullptr);
  EXPECT_EQ(prefetchedFormat, directFormat);

  std::vector<Rgba> shown[2];
  for (int i = 0; i < 2; ++i) {
    KGraphicSDL &g = i == 0 ? *direct : *prefetched;
    window->setClearColor(0.2f, 0.4f, 0.1f, 1);
    window->setWorldView(0, 0, 0, 1, true);
    g.blitAlphaRectFx(0, 0, 40, 30, 2, 2, 0, 1, 1, false, false, 0, 0);
    g.blitAlphaRectFx(0, 0, 40, 30, 20, 10, 33, 0.7f, 0.6f, true, false, 0, 0);
    g.blitAlphaRectFxScaledF(5, 5, 25, 20, 30, 25, 0, 1.5f, 1.5f, 0.4f, false, true, 0, 0);
    Screen screen(window->getRenderer(), 64, 48, i == 0 ? "prefetch_rgb_direct.png" : "prefetch_rgb_taken.png");
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        shown[i].push_back(screen.at(x, y));
  }
  EXPECT_TRUE(shown[0] == shown[1]);
}

} // namespace
