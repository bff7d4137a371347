// The display lists built from what the screen reports, the default mode
// chosen from them, and the layout the screens derive from the size.
#include "tests/services/OptionsTestFixture.h"

#include <sstream>

namespace {

// Puts a made-up desktop size and mode list behind DisplayModes and Options and compares what they
// derive from it with tables of cases. The fake display has to exist before DisplayModes or
// Options is asked, since both answer from it. The lists are compared as short strings, so one row
// shows sizes, depths and order at once. Further down, the same fake feeds the choice of a default
// mode and the layout sizes.
KDisplayMode mode(int w, int h, int bits) { return KDisplayMode{w, h, bits, 60}; }

// "1024x768:16+32 800x600:32"
std::string describe(const std::vector<DisplayMode> &list) {
  std::ostringstream out;
  for (const DisplayMode &m : list) {
    // Nothing is written before the first entry, so only later ones get a space in front.
    if (out.tellp() > 0)
      out << ' ';
    out << m.width << 'x' << m.height << ':' << (m.has16Bit ? "16" : "") << (m.has16Bit && m.has32Bit ? "+" : "")
        << (m.has32Bit ? "32" : "");
  }
  return out.str();
}

} // namespace

TEST(DisplayModesList, BuiltFromTheReportedModes) {
  struct Case {
    const char *name;
    int desktopWidth, desktopHeight;
    std::vector<KDisplayMode> modes;
    const char *fullscreen;
    const char *windowed;
  } cases[] = {
      {"both depths of one size make one entry", 1920, 1080,
       {mode(1024, 768, 16), mode(1024, 768, 32), mode(800, 600, 32)}, "1024x768:16+32 800x600:32",
       "1024x768:16+32 800x600:32"},
      {"sizes outside 800..4096 x 600..2160", 4096, 2400,
       {mode(640, 480, 32), mode(4097, 2304, 32), mode(4096, 2160, 32), mode(800, 599, 32)}, "4096x2160:32",
       "4096x2160:32"},
      {"a window must fit the desktop with room for its title", 1366, 768,
       {mode(1366, 768, 32), mode(1024, 738, 32), mode(1024, 739, 32)}, "1366x768:32 1024x738:32 1024x739:32",
       "1024x738:32"},
      {"other depths add no size and change no flag", 1920, 1080,
       {mode(1024, 768, 8), mode(800, 600, 32), mode(800, 600, 15)}, "800x600:32", "800x600:32"},
      {"nothing reported on a large desktop", 1920, 1080, {}, "1024x768:32", ""},
      {"nothing reported on a small desktop", 1000, 800, {}, "800x600:32", ""},
      {"nothing usable reported", 1920, 1080, {mode(640, 480, 32)}, "1024x768:32", ""},
  };
  for (const Case &c : cases) {
    FakeDisplaySource display(c.desktopWidth, c.desktopHeight, c.modes);
    DisplayModes *modes = DisplayModes::getInstance();
    EXPECT_EQ(describe(modes->getFullscreenModes()), c.fullscreen) << c.name;
    EXPECT_EQ(describe(modes->getWindowedModes()), c.windowed) << c.name;
    // Shows that the instance answers for this row's display and not for the one before.
    EXPECT_EQ(modes->getDesktopWidth(), c.desktopWidth) << c.name;
  }
}

// Widths 800 to 919 are offered and the first hundred kept, so the last one is 899. The extra
// 16-bit mode comes when the list is already full, yet still sets the flag on the first entry.
TEST(DisplayModesList, HoldsAtMostAHundredSizes) {
  std::vector<KDisplayMode> many;
  for (int i = 0; i < 120; ++i)
    many.push_back(mode(800 + i, 600, 32));
  many.push_back(mode(800, 600, 16)); // a known size still gains a depth
  FakeDisplaySource display(4096, 2160, many);
  const auto &list = DisplayModes::getInstance()->getFullscreenModes();
  // Stops here on a wrong size, as back() and front() need a list that is not empty.
  ASSERT_EQ(list.size(), DisplayModes::kMaxModes);
  EXPECT_EQ(list.back().width, 899);
  EXPECT_TRUE(list.front().has16Bit);
  EXPECT_EQ(DisplayModes::getInstance()->getWindowedModes().size(), DisplayModes::kMaxModes);
}

TEST(DisplayModesList, Supported) {
  FakeDisplaySource display(1280, 1024, {mode(1024, 768, 16), mode(1280, 1024, 32)});
  const DisplayModes *modes = DisplayModes::getInstance();
  // A depth of -1 accepts whatever depth the size has; 0 and 24 match none. Windowed, 1280x1024
  // fails because only 1024 - 30 = 994 lines are left.
  struct Case {
    int w, h, bits;
    bool windowed, supported;
  } cases[] = {
      {1024, 768, 16, false, true},   {1024, 768, 32, false, false}, {1024, 768, -1, false, true},
      {1024, 768, 24, false, false},  {1024, 768, 0, false, false},  {1280, 1024, 32, false, true},
      {1280, 1024, -1, true, false}, // no room for the title bar
      {1024, 768, -1, true, true},    {800, 600, -1, false, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(modes->isSupported(c.w, c.h, c.bits, c.windowed), c.supported)
        << c.w << "x" << c.h << ":" << c.bits << (c.windowed ? " windowed" : "");
}

TEST(DisplayModesList, ResolutionCheckNeedsNoSettings) {
  FakeDisplaySource display(1024, 768);
  // Has to be null before the checks too, or the last line could not show that they created no
  // settings.
  EXPECT_EQ(Options::peekInstance(), nullptr);
  EXPECT_TRUE(Options::isValidResolution(1024, 768, false));
  EXPECT_FALSE(Options::isValidResolution(1024, 768, true));
  EXPECT_TRUE(Options::isValidResolution(1024, 738, true));
  EXPECT_FALSE(Options::isValidResolution(799, 600, false));
  EXPECT_FALSE(Options::isValidResolution(4096, 2161, false));
  DisplayModes::getInstance();
  EXPECT_EQ(Options::peekInstance(), nullptr);
}

// The mode a first run (or a refused setting) takes, one row per screen.
TEST(DisplayModeChoice, FromTheDesktopAndItsModes) {
  // Wide desktops prefer 1920x1080, even at 16 bits and even when their own larger size is
  // offered, then settle for 1366x768. Narrow ones such as 1280x1024 prefer 1024x768, then
  // 800x600, and take 1366x768 only when nothing else is there. A desktop height of 0 gives no
  // usable ratio and ends at 1024x768.
  struct Case {
    const char *name;
    int desktopWidth, desktopHeight;
    std::vector<KDisplayMode> modes;
    int width, height, depth;
  } cases[] = {
      {"a single 1024x768 mode", 1024, 768, {mode(1024, 768, 32)}, 1024, 768, 32},
      {"1366x768 desktop offering its size only at 16 bits", 1366, 768,
       {mode(1024, 768, 32), mode(1366, 768, 16)}, 1366, 768, 16},
      {"empty list", 1920, 1080, {}, 1024, 768, 32},
      {"empty list on a small desktop", 1000, 700, {}, 800, 600, 32},
      {"1280x800 desktop", 1280, 800, {mode(1024, 768, 32), mode(1280, 800, 32)}, 1280, 800, 32},
      {"wide desktop offering 1920x1080 only at 16 bits", 2560, 1440,
       {mode(1024, 768, 32), mode(1920, 1080, 16), mode(2560, 1440, 32)}, 1920, 1080, 16},
      {"wide desktop without 1920x1080", 2560, 1440, {mode(1024, 768, 32), mode(1366, 768, 32)}, 1366, 768, 32},
      {"1280x1024 desktop takes 1024x768", 1280, 1024,
       {mode(1280, 1024, 32), mode(1024, 768, 32), mode(800, 600, 32)}, 1024, 768, 32},
      {"narrow desktop without 1024x768", 1280, 1024, {mode(800, 600, 16), mode(1366, 768, 32)}, 800, 600, 16},
      {"only 1366x768 on a narrow desktop", 1280, 1024, {mode(1366, 768, 32)}, 1366, 768, 32},
      {"desktop of no height", 1920, 0, {mode(1920, 1080, 32), mode(1024, 768, 32)}, 1024, 768, 32},
  };
  for (const Case &c : cases) {
    // A user folder of its own for each row keeps settings from one row out of the next.
    UserFolderSandbox sandbox;
    FakeDisplaySource display(c.desktopWidth, c.desktopHeight, c.modes);
    Options o;
    EXPECT_EQ(o.getWidth(), c.width) << c.name;
    EXPECT_EQ(o.getScreenHeight(), c.height) << c.name;
    EXPECT_EQ(o.getFullscreenDepth(), c.depth) << c.name;
    EXPECT_FALSE(o.isWindowed()) << c.name;
    EXPECT_FALSE(o.getVsync()) << c.name;
    // The saved values start out equal to those in effect.
    EXPECT_EQ(o.getSavedWidth(), c.width) << c.name;
    EXPECT_EQ(o.getSavedHeight(), c.height) << c.name;
    EXPECT_EQ(o.getSavedDepth(), c.depth) << c.name;
    EXPECT_FALSE(o.getSavedWindowed()) << c.name;
    EXPECT_EQ(o.getViewportWidth(), c.width) << c.name;
  }
}

// The layout the screens use for a window size in effect.
TEST(DisplayLayout, FollowsTheWindowSize) {
  // Falling short of either 1024 or 768 makes the screen small, so 1280x720 gets the 800x600
  // layout despite its width. Otherwise only the wide width follows the window, up to 1366: 1280
  // stays 1280, 1920 becomes 1366.
  struct Case {
    int width, height;
    bool small;
    int layoutWidth, layoutHeight, wideWidth;
  } cases[] = {
      {800, 600, true, 800, 600, 800},       {1024, 767, true, 800, 600, 800},
      {1023, 768, true, 800, 600, 800},      {1024, 768, false, 1024, 768, 1024},
      {1280, 800, false, 1024, 768, 1280},   {1366, 768, false, 1024, 768, 1366},
      {1920, 1080, false, 1024, 768, 1366},  {1280, 720, true, 800, 600, 800},
  };
  UserFolderSandbox sandbox;
  FakeDisplaySource display(1920, 1080);
  for (const Case &c : cases) {
    Options o;
    XmlDocument doc;
    doc.parse("<options ver13=\"true\"><display width=\"" + std::to_string(c.width) + "\" height=\"" +
              std::to_string(c.height) + "\" /></options>");
    o.readXML(doc);
    // If the size were refused, the checks below would judge another window size, so the test ends
    // here.
    ASSERT_EQ(o.getWidth(), c.width);
    EXPECT_EQ(o.isSmallScreen(), c.small) << c.width << "x" << c.height;
    EXPECT_EQ(o.getLayoutWidth(), c.layoutWidth) << c.width << "x" << c.height;
    EXPECT_EQ(o.getLayoutHeight(), c.layoutHeight) << c.width << "x" << c.height;
    EXPECT_EQ(o.getWideLayoutWidth(), c.wideWidth) << c.width << "x" << c.height;
    EXPECT_EQ(o.getLayoutVariant(), 11);
  }
}
