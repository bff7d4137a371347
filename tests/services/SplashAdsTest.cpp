/*
 * Runs the splash advert service from list request to shown picture against a loopback server that
 * serves a temporary folder. Each test writes a list and pictures there, creates SplashAds with a
 * run number, and ticks it together with the HTTP manager until the state leaves the two request
 * states. What was shown or passed over goes to a state file in the user folder, which the next
 * instance reads, so destroying and recreating the service stands for a new run of the game. The
 * last test also counts picture decodes and the threads they run on.
 */
#include "engine/sdl/KGraphicSDL.h"
#include "engine/src/generic/KImage.h"
#include "engine/src/generic/KWorkerPool.h"
#include "services/http/OnlineSettings.h"
#include "services/http/WinHttpHelperManager.h"
#include "services/splashads/SplashAds.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/engine/EngineTestWindow.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/services/BmpTestPicture.h"
#include "tests/services/LoopbackServer.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using bmptest::bmp;

// The advert "elsewhere" is ruled out by its condition, "spring" may be shown once, and "later" is
// passed over while "spring" is still allowed.
const char kList[] =
    "<splashes>"
    "<splash splashname=\"elsewhere\" url=\"x.bmp\"><showonlywhen><os>mac</os></showonlywhen></splash>"
    "<splash splashname=\"spring\" url=\"spring.bmp\" showtimes=\"1\">"
    "<buttons><button x1=\"0\" y1=\"0\" x2=\"8\" y2=\"8\" action=\"url\" url=\"https://example.org/spring\"/>"
    "<button x1=\"8\" y1=\"8\" x2=\"16\" y2=\"16\" action=\"close\"/></buttons></splash>"
    "<splash splashname=\"later\" url=\"later.bmp\"/>"
    "</splashes>";

class SplashAdsTest : public EngineWindowTest {
protected:
  void SetUp() override {
    EngineWindowTest::SetUp();
    ASSERT_TRUE(server.ok()) << "the loopback server did not start";
    // The address and the files must be in place before an instance is created, because creating
    // one with run number 2 requests the list at once.
    setenv(OnlineSettings::kAdvertServerVariable, server.url("files").c_str(), 1);
    testsupport::writeFile(files.file("splash_release.xml"), kList);
    testsupport::writeFile(files.file("spring.bmp"), bmp(16, 12, 5000));
  }
  // The service goes first, while the HTTP manager that carries its requests still exists, and the
  // engine window goes last.
  void TearDown() override {
    SplashAds::destroyInstance();
    WinHttpHelperManager::destroyInstance();
    unsetenv(OnlineSettings::kAdvertServerVariable);
    EngineWindowTest::TearDown();
  }
  // Update ticks until the downloads are over. Ticks are not paced by
  // real time, so there is no time-out to meet; two minutes only bound a
  // hang.
  int settle(SplashAds *ads) {
    // Each tick reports 16 ms to the manager but sleeps about 1 ms, so its clock runs far ahead of
    // the real server. Time limits measured on that clock could end a healthy download.
    WinHttpHelperManager::getInstance()->disableTimeLimits();
    const auto hang = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < hang) {
      if (ads->getState() != SplashAds::kListRequested && ads->getState() != SplashAds::kPictureRequested)
        return ads->getState();
      ads->update();
      WinHttpHelperManager::getInstance()->pump(0.016);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // After a hang this is still one of the request states, so the caller's comparison fails
    // instead of the test blocking.
    return ads->getState();
  }
  std::string stateFile() const {
    return testsupport::readFile(AppFolders::getInstance()->getUserFolder() + "splashads.xml");
  }

  UserFolderSandbox sandbox;
  testsupport::TempDir files;
  // Built from the path of files, so it must be declared after it; members are destroyed in
  // reverse, so the folder also outlives the server.
  LoopbackServer server{files.path()};
};

TEST_F(SplashAdsTest, FirstRunAsksForNothing) {
  SplashAds *ads = SplashAds::createInstance(1);
  for (int i = 0; i < 5; ++i) {
    ads->update();
    WinHttpHelperManager::getInstance()->pump(0.016);
  }
  EXPECT_EQ(ads->getState(), SplashAds::kIdle);
  EXPECT_FALSE(ads->isReady());
  EXPECT_EQ(ads->getImage(), nullptr);
  EXPECT_EQ(server.requestLog(), "");
}

TEST_F(SplashAdsTest, SecondRunShowsTheAdvertAndLaterRunsRememberIt) {
  SplashAds *ads = SplashAds::createInstance(2);
  EXPECT_EQ(ads->getState(), SplashAds::kListRequested);
  ASSERT_EQ(settle(ads), SplashAds::kReady);
  EXPECT_TRUE(ads->isReady());
  EXPECT_FALSE(ads->isSuppressed());
  EXPECT_EQ(ads->getChosenName(), "spring");
  ASSERT_NE(ads->getImage(), nullptr);
  EXPECT_EQ(ads->getImage()->getWidth(), 16.0f);
  EXPECT_EQ(ads->getImage()->getHeight(), 12.0f);
  ASSERT_EQ(ads->getButtonCount(), 2);
  EXPECT_FALSE(ads->getButton(0)->closes);
  EXPECT_EQ(ads->getButton(0)->url, "https://example.org/spring");
  EXPECT_TRUE(ads->getButton(1)->closes);
  EXPECT_EQ(ads->getButton(-1), nullptr);
  EXPECT_EQ(ads->getButton(2), nullptr);
  EXPECT_NE(sandbox.debugLog().find("spring.bmp\n"), std::string::npos);
  const std::string requests = server.requestLog();
  EXPECT_NE(requests.find("GET /files/splash_release.xml"), std::string::npos);
  EXPECT_NE(requests.find("GET /files/spring.bmp"), std::string::npos);
  EXPECT_EQ(requests.find("x.bmp"), std::string::npos);
  // The one after the chosen advert was passed over.
  EXPECT_NE(stateFile().find("name=\"later\" timesshown=\"0\" runssincelastshown=\"10000\""), std::string::npos);
  EXPECT_EQ(stateFile().find("elsewhere"), std::string::npos);

  // The passed-over advert was already on disk before this call, while the chosen one gets its
  // showing only now.
  ads->markShown();
  EXPECT_EQ(ads->getState(), SplashAds::kShown);
  EXPECT_NE(stateFile().find("name=\"spring\" timesshown=\"1\" runssincelastshown=\"1\""), std::string::npos);
  ads->dismiss();
  EXPECT_EQ(ads->getState(), SplashAds::kFinished);
  EXPECT_EQ(ads->getImage(), nullptr);

  // Next run: spring was shown its one time, so "later" comes.
  SplashAds::destroyInstance();
  testsupport::writeFile(files.file("later.bmp"), bmp(10, 10, 4096));
  ads = SplashAds::createInstance(3);
  ASSERT_EQ(settle(ads), SplashAds::kReady);
  EXPECT_EQ(ads->getChosenName(), "later");
  EXPECT_EQ(ads->getButtonCount(), 0);
  // The advert "spring" was passed over in this run, which raised its count from 1 to 2.
  EXPECT_NE(stateFile().find("name=\"spring\" timesshown=\"1\" runssincelastshown=\"2\""), std::string::npos);
}

TEST_F(SplashAdsTest, PictureRules) {
  struct Case {
    const char *what;
    std::string bytes; // empty: no such file (404)
    int state;
  };
  // Both limits are inclusive: 4096 bytes is enough and 4096 pixels is not too wide. The wide
  // pictures take 13000 bytes, so the size in bytes cannot be what decides them.
  const Case cases[] = {
      {"4095 bytes", bmp(16, 16, 4095), SplashAds::kFailed},
      {"4096 bytes", bmp(16, 16, 4096), SplashAds::kReady},
      {"wider than 4096", bmp(4097, 1, 13000), SplashAds::kFailed},
      {"4096 wide", bmp(4096, 1, 13000), SplashAds::kReady},
      {"not a picture", std::string(5000, 'j'), SplashAds::kFailed},
      {"missing", std::string(), SplashAds::kFailed},
  };
  // No case calls markShown, so "spring" keeps its one showing and is picked again each time
  // although the state file carries over.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(files.file("spring.bmp").c_str());
    if (!c.bytes.empty())
      testsupport::writeFile(files.file("spring.bmp"), c.bytes);
    LogCapture log;
    SplashAds *ads = SplashAds::createInstance(2);
    EXPECT_EQ(settle(ads), c.state);
    EXPECT_EQ(ads->getImage() != nullptr, c.state == SplashAds::kReady);
    if (c.state == SplashAds::kFailed)
      EXPECT_FALSE(log.lines.empty());
    SplashAds::destroyInstance();
  }
}

TEST_F(SplashAdsTest, ListFailures) {
  struct Case {
    const char *what;
    std::string list; // empty: no list file
    bool serverSet;
    int state;
  };
  // A list that cannot be fetched ends in kFailed, while one that arrives but offers nothing ends
  // in kFinished. The cut at 130 characters falls right after the name of "spring", before its
  // url.
  const Case cases[] = {
      {"no list", std::string(), true, SplashAds::kFailed},
      {"list over 64 KiB", std::string(kList) + "<!--" + std::string(65536, '-') + "-->", true, SplashAds::kFailed},
      {"list with nothing for this game",
       "<splashes><splash splashname=\"m\"><showonlywhen><os>mac</os></showonlywhen></splash>"
       "<splash splashname=\"n\" url=\"n.bmp\"/></splashes>",
       true, SplashAds::kFinished},
      {"not a list", "<html>oops</html>", true, SplashAds::kFinished},
      // Not the first advert's picture, nor the advert folder itself.
      {"list cut short inside an advert", std::string(kList).substr(0, 130), true, SplashAds::kFinished},
      {"list cut short after an advert", std::string(kList).substr(0, std::string(kList).rfind("</splashes>")), true,
       SplashAds::kFinished},
      {"no advert server set", kList, false, SplashAds::kFailed},
  };
  // "n" was already shown its one time.
  testsupport::writeFile(AppFolders::getInstance()->getUserFolder() + "splashads.xml",
                         "<splashesshown><splashshown name=\"n\" timesshown=\"1\" runssincelastshown=\"7\"/>"
                         "</splashesshown>");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(files.file("splash_release.xml").c_str());
    if (!c.list.empty())
      testsupport::writeFile(files.file("splash_release.xml"), c.list);
    // Nothing sets the variable again inside the loop, so this case has to stay last.
    if (!c.serverSet)
      unsetenv(OnlineSettings::kAdvertServerVariable);
    LogCapture log;
    SplashAds *ads = SplashAds::createInstance(2);
    EXPECT_EQ(settle(ads), c.state);
    EXPECT_EQ(ads->getImage(), nullptr);
    if (c.state == SplashAds::kFailed)
      EXPECT_EQ(log.lines.size(), c.serverSet ? 2u : 1u); // the request's line and ours
    SplashAds::destroyInstance();
  }
  // "n" was passed over in its run.
  EXPECT_NE(stateFile().find("name=\"n\" timesshown=\"1\" runssincelastshown=\"8\""), std::string::npos);
  EXPECT_EQ(stateFile().find("name=\"m\""), std::string::npos);
}

// Hostile adverts: small files announcing huge pictures.

std::string be32(uint32_t v) {
  // Most significant byte first, as PNG wants its numbers: 4096 becomes 00 00 10 00.
  return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string pngChunk(const std::string &type, const std::string &body) {
  // The checksum covers the type and the body, but the length counts the body alone, so an IEND
  // chunk has length 0 and still a checksum.
  const std::string typed = type + body;
  return be32(uint32_t(body.size())) + typed +
         be32(uint32_t(crc32(0, reinterpret_cast<const Bytef *>(typed.data()), uInt(typed.size()))));
}

// A valid PNG: one-bit grey, given rows (each its filter byte and w / 8
// bytes), deflated tightly.
std::string onebitPng(uint32_t w, uint32_t h, const std::string &rows) {
  uLongf size = compressBound(uLong(rows.size()));
  // compressBound gives the worst case; compress2 then sets size to the bytes really used, and the
  // string is cut to that.
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef *>(&packed[0]), &size, reinterpret_cast<const Bytef *>(rows.data()),
            uLong(rows.size()), 9);
  packed.resize(size);
  const std::string header = be32(w) + be32(h) + std::string("\x01\x00\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", packed) +
         pngChunk("IEND", "");
}

// A picture of noise, so that the file is not tiny.
std::string noisyPng(uint32_t w, uint32_t h) {
  std::string rows;
  // A fixed seed gives the same picture on each run. It must not be zero, since shifts and
  // exclusive-ors would then yield zeros for ever. The width must be a multiple of 8, or the rows
  // come out too short.
  uint32_t state = 2463534242u;
  for (uint32_t y = 0; y < h; ++y) {
    rows += '\0';
    for (uint32_t x = 0; x < w / 8; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      rows += char(state);
    }
  }
  return onebitPng(w, h, rows);
}

// Screen and frame of 16384 x 4096, then LZW data far too short for them.
std::string hugeGif(size_t total) {
  // The explicit length of 24 is needed because the header contains zero bytes. Sizes are low byte
  // first, so 00 40 is 16384.
  std::string s("GIF89a\x00\x40\x00\x10\x00\x00\x00\x2C\x00\x00\x00\x00\x00\x40\x00\x10\x00\x08", 24);
  // Each data block is a length byte of 255 and that many bytes. For a total of 5000, 19 blocks
  // bring the size to 4888, and the two closing bytes make 4890.
  while (s.size() + 256 < total)
    s += '\xFF' + std::string(255, '\x55');
  return s + '\0' + ';';
}

std::mutex g_decodesMutex;
std::vector<std::thread::id> g_decodes;

// Called on whichever thread decodes, hence the lock around the shared list.
void noteDecode(int) {
  std::lock_guard<std::mutex> lock(g_decodesMutex);
  g_decodes.push_back(std::this_thread::get_id());
}

// A picture announced larger than an advert may be is refused from its
// header, before any decode, with one line; others are decoded, but never on
// the update tick's thread.
TEST_F(SplashAdsTest, PicturesAreMeasuredFirstAndDecodedOffTheUpdateTick) {
  KWorkerPool::setWorkerCount(2);
  KImage::setDecodeObserver(noteDecode);
  struct Case {
    const char *what;
    const char *name;
    std::string bytes;
    int state;
    const char *line; // the one log line of a refusal
  };
  // The large PNG has 8192 rows of 1 filter byte and 1024 pixel bytes, 8396800 zero bytes that
  // deflate to a small file.
  const Case cases[] = {
      {"png of 2048 x 512", "ad.png", noisyPng(2048, 512), SplashAds::kReady, nullptr},
      {"8192 x 8192 png", "big.png", onebitPng(8192, 8192, std::string(size_t(8192) * 1025, '\0')),
       SplashAds::kFailed, "Splash advert: advert picture of 8192 x 8192 too large"},
      {"5 KB gif announcing 16384 x 4096", "big.gif", hugeGif(5000), SplashAds::kFailed,
       "Splash advert: advert picture of 16384 x 4096 too large"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A smaller file would be refused for its byte count, and the case would say nothing about
    // measuring the picture.
    ASSERT_GE(c.bytes.size(), SplashAds::kMinPictureBytes);
    std::string list = kList;
    // 10 is the length of "spring.bmp", whose first occurrence is the url of the advert that gets
    // picked.
    list.replace(list.find("spring.bmp"), 10, c.name);
    testsupport::writeFile(files.file("splash_release.xml"), list);
    testsupport::writeFile(files.file(c.name), c.bytes);
    {
      std::lock_guard<std::mutex> lock(g_decodesMutex);
      g_decodes.clear();
    }
    LogCapture log;
    SplashAds *ads = SplashAds::createInstance(2);
    EXPECT_EQ(settle(ads), c.state);
    std::lock_guard<std::mutex> lock(g_decodesMutex);
    if (c.line) {
      EXPECT_TRUE(g_decodes.empty());
      EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
    } else {
      ASSERT_EQ(g_decodes.size(), 1u);
      // This thread makes the update calls in settle, so a different id means that the decode ran
      // elsewhere.
      EXPECT_NE(g_decodes[0], std::this_thread::get_id());
      ASSERT_NE(ads->getImage(), nullptr);
      EXPECT_EQ(ads->getImage()->getWidth(), 2048.0f);
    }
    SplashAds::destroyInstance();
  }
  // The observer and the pool settings are shared by the whole process and would otherwise carry
  // over into later tests.
  KImage::setDecodeObserver(nullptr);
  KWorkerPool::shutDown();
  KWorkerPool::setWorkerCount(-1);
}

} // namespace
