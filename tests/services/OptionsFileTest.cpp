// "options.xml": what a first run writes, what a later run reads back, and
// what a damaged or hand-edited file turns into.
#include "services/savefile/SaveFile.h"
#include "services/savefile/UserFolderLock.h"
#include "tests/services/FileSizeLimit.h"
#include "tests/services/OptionsTestFixture.h"
#include "tests/engine/EngineLogCapture.h"

#include <climits>
#include <clocale>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const char *const kFirstRun =
    "<options ver13=\"true\" lih=\"02332\" v1=\"%1\" v2=\"%2\" v3=\"%3\" v4=\"%4\" v5=\"%5\" "
    "numlevelsplayed=\"0\" probablytablet=\"false\" twoplayergoo1control=\"mouse\" "
    "twoplayergoo2control=\"keyboard\" highdetail=\"false\" customcursor=\"true\" playedcredits=\"false\">\n"
    "    <display width=\"1920\" height=\"1080\" depth=\"32\" vsync=\"false\" windowed=\"false\" "
    "splitscreen=\"false\" splitscreenhorizontal=\"false\" numruns=\"1\" numthreefing=\"0\" />\n"
    "    <control sensitivity=\"0.500000\" joystickonnew2=\"true\" />\n"
    "    <sound musicvolume=\"0.550000\" effectvolume=\"0.550000\" />\n"
    "    <controlmethod type=\"mousekeyboard\" />\n"
    "    <defaultcontrolmethod type=\"none\" />\n"
    "    <tilt calangle=\"30.000000\" sens=\"0.200000\" />\n"
    "    <controljoystick floating=\"false\" joysticksize=\"0.375000\" />\n"
    "</options>\n";

// A complete file of this version with the given display and control
// parts; the rest as a first run writes it.
std::string fileWith(const std::string &rootAttributes, const std::string &children) {
  return "<options " + rootAttributes + ">" + children + "</options>";
}

std::string repeat(const std::string &text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

} // namespace

TEST_F(OptionsTest, FirstRunWritesEveryDefault) {
  Options *o = Options::getInstance();
  EXPECT_EQ(o->getNumRuns(), 1);

  // The five random numbers differ per installation; everything else is
  // fixed.
  std::string expected = kFirstRun;
  for (int i = 1; i <= 5; ++i) {
    std::string id = saved("", "v" + std::to_string(i));
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
    expected.replace(expected.find("%" + std::to_string(i)), 2, id);
  }
  EXPECT_EQ(readOptions(), expected);
}

TEST_F(OptionsTest, LaterRunReadsCountsAndRewrites) {
  Options *o = Options::getInstance();
  o->setMusicVolumeValue(0.25);
  o->setEffectVolume(0.75);
  o->setSensitivity(0.125);
  o->setControlMethod(kInputTrackpad);
  o->setHighDetail(true);
  o->setSavedWindowed(true);
  o->setSavedWidth(1024);
  o->setSavedHeight(768);
  o->setSavedSplitScreen(true);
  o->incrementLevelsPlayed();
  const std::string v1 = saved("", "v1");
  ASSERT_TRUE(o->writeXML());
  Options::destroyInstance();

  o = Options::getInstance();
  EXPECT_EQ(o->getNumRuns(), 2);
  EXPECT_DOUBLE_EQ(o->getMusicVolume(), 0.25);
  EXPECT_DOUBLE_EQ(o->getEffectVolume(), 0.75);
  EXPECT_DOUBLE_EQ(o->getSensitivity(), 0.125);
  EXPECT_EQ(o->getControlMethod(), kInputTrackpad);
  EXPECT_TRUE(o->isHighDetail());
  EXPECT_EQ(o->getNumLevelsPlayed(), 1);
  // The saved display became the one in effect.
  EXPECT_TRUE(o->isWindowed());
  EXPECT_EQ(o->getWidth(), 1024);
  EXPECT_EQ(o->getScreenHeight(), 768);
  EXPECT_EQ(o->getFullscreenDepth(), -1);
  EXPECT_TRUE(o->getSavedSplitScreen());
  EXPECT_TRUE(o->isSplitScreen());
  // A split changed now waits for the next level start.
  o->setSavedSplitScreenHorizontal(true);
  EXPECT_TRUE(o->isSplitScreenVertical());
  o->applySplitScreenSettings();
  EXPECT_FALSE(o->isSplitScreenVertical());
  EXPECT_EQ(saved("", "v1"), v1);
  EXPECT_EQ(saved("display", "numruns"), "2");
}

// Files from before "ver13" get controllers switched on and a fresh
// display choice; the flag counts only as exactly "true".
TEST_F(OptionsTest, Ver13Rule) {
  struct Case {
    const char *ver13; // attribute text, or null for none
    bool joystickOnNew;
    int width;
    bool windowed;
  } cases[] = {
      {nullptr, true, 1920, false},
      {"false", true, 1920, false},
      {"TRUE", true, 1920, false},
      {"1", true, 1920, false},
      {"true", false, 1024, true},
  };
  for (const Case &c : cases) {
    std::string attributes = c.ver13 ? std::string("ver13=\"") + c.ver13 + "\"" : "";
    writeOptions(fileWith(attributes, "<display width=\"1024\" height=\"768\" depth=\"32\" windowed=\"true\" />"
                                      "<control joystickonnew2=\"false\" />"));
    Options *o = Options::getInstance();
    const char *label = c.ver13 ? c.ver13 : "(none)";
    EXPECT_EQ(o->isJoystickOnNew(), c.joystickOnNew) << label;
    EXPECT_EQ(o->getWidth(), c.width) << label;
    EXPECT_EQ(o->getSavedWidth(), c.width) << label;
    EXPECT_EQ(o->isWindowed(), c.windowed) << label;
    EXPECT_EQ(saved("", "ver13"), "true") << label;
    Options::destroyInstance();
  }
}

// Another file copied over the settings holds none of them: reading it
// changes nothing (not even the fresh display choice of a file without
// ver13), so the backup read in its place is all that counts.
TEST_F(OptionsTest, ADocumentHoldingNoSettingsChangesNothing) {
  XmlDocument settings, other;
  settings.parse(fileWith("ver13=\"true\"",
                          "<display width=\"1024\" height=\"768\" depth=\"32\" "
                          "windowed=\"true\" /><control joystickonnew2=\"false\" />"));
  other.parse("<profiles active=\"ann\"><profile name=\"ann\" /></profiles>");
  Options o;
  ASSERT_TRUE(o.readXML(settings));
  SaveFile::Values values;
  EXPECT_TRUE(o.readXML(other, &values));
  EXPECT_FALSE(values.isKnown());
  EXPECT_FALSE(o.isJoystickOnNew());
  EXPECT_EQ(o.getWidth(), 1024);
  EXPECT_EQ(o.getSavedWidth(), 1024);
  EXPECT_TRUE(o.isWindowed());
}

TEST_F(OptionsTest, ControlMethodNamesBothWays) {
  const char *names[] = {"mousekeyboard", "accelerometer", "touch",    "joystick", "physicaljoystick",
                         "thrust",        "slide",         "trackpad", "none"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(Options::controlMethodName(i), names[i]);
    EXPECT_EQ(Options::controlMethodFromName(names[i]), i) << names[i];
  }
  for (int outside : {-1, 9, INT_MIN, INT_MAX})
    EXPECT_EQ(Options::controlMethodName(outside), "accelerometer") << outside;
  for (const char *unknown : {"", "Touch", "touch ", "mouse", "3"})
    EXPECT_EQ(Options::controlMethodFromName(unknown), kInputAccelerometer) << unknown;

  struct Goo {
    int control;
    const char *name;
  } goo[] = {{1, "mouse"}, {2, "arrows"}, {3, "asdf"}, {4, "keyboard"}, {0, "all"}, {5, "all"}, {-1, "all"}};
  for (const Goo &g : goo)
    EXPECT_EQ(Options::gooControlName(g.control), g.name) << g.control;
}

// What the reader makes of hand-edited and damaged files. Each row starts
// from no settings; a file that is not whole XML is damaged (defaults); a
// number that is no number keeps only its own default; the file is
// rewritten whole afterwards.
TEST_F(OptionsTest, HostileFiles) {
  struct Case {
    const char *name;
    std::string text;
    double music, effect, sensitivity;
    int controlMethod;
    int numRuns;
    bool highDetail;
    int width;
  };
  const std::string v = "ver13=\"true\"";
  const std::string display = "<display width=\"1024\" height=\"768\" depth=\"32\" />";
  const Case cases[] = {
      {"empty file", "", 0.55, 0.55, 0.5, 0, 1, false, 1920},
      {"not XML", "\x89PNG\r\n\x1a\n\xff\xfe", 0.55, 0.55, 0.5, 0, 1, false, 1920},
      {"truncated", "<options ver13=\"true\"><sound musicvolume=\"0.2\" /><display width=", 0.55, 0.55, 0.5, 0, 1,
       false, 1920},
      {"no root element", "<!-- nothing -->", 0.55, 0.55, 0.5, 0, 1, false, 1920},
      {"NaN and text in numbers",
       fileWith(v + " highdetail=\"true\"",
                display + "<sound musicvolume=\"nan\" effectvolume=\"loud\" /><control sensitivity=\"inf\" />"),
       0.55, 0.55, 0.5, 0, 1, true, 1024},
      {"NaN beside good numbers",
       fileWith(v, display + "<sound musicvolume=\"0.25\" effectvolume=\"nan\" /><control sensitivity=\"0.75\" />"),
       0.25, 0.55, 0.75, 0, 1, false, 1024},
      {"volumes and sensitivity out of range",
       fileWith(v, display + "<sound musicvolume=\"2.5\" effectvolume=\"-3\" /><control sensitivity=\"1e300\" />"), 1,
       0, 1, 0, 1, false, 1024},
      {"counter at its ceiling", fileWith(v, "<display width=\"1024\" height=\"768\" numruns=\"2147483647\" />"),
       0.55, 0.55, 0.5, 0, 1000000000, false, 1024},
      {"negative counter", fileWith(v, "<display width=\"1024\" height=\"768\" numruns=\"-40\" />"), 0.55, 0.55,
       0.5, 0, 1, false, 1024},
      {"counter beyond int", fileWith(v, "<display width=\"1024\" height=\"768\" numruns=\"99999999999\" />"), 0.55,
       0.55, 0.5, 0, 1, false, 1024},
      {"booleans in capitals or digits", fileWith(v + " highdetail=\"TRUE\"", display), 0.55, 0.55, 0.5, 0, 1,
       false, 1024},
      {"booleans as digits", fileWith(v + " highdetail=\"1\"", display), 0.55, 0.55, 0.5, 0, 1, false, 1024},
      {"accelerometer is read as mouse and keyboard",
       fileWith(v, display + "<controlmethod type=\"accelerometer\" />"), 0.55, 0.55, 0.5, 0, 1, false, 1024},
      {"unknown method", fileWith(v, display + "<controlmethod type=\"Touch\" />"), 0.55, 0.55, 0.5, 0, 1, false,
       1024},
      {"known method", fileWith(v, display + "<controlmethod type=\"touch\" />"), 0.55, 0.55, 0.5, 2, 1, false,
       1024},
      {"method out of the table's range cannot come from a name",
       fileWith(v, display + "<controlmethod type=\"9\" />"), 0.55, 0.55, 0.5, 0, 1, false, 1024},
      {"elements in another order, the first of two counts",
       fileWith(v, "<sound musicvolume=\"0.1\" /><controlmethod type=\"slide\" />" + display +
                       "<sound musicvolume=\"0.9\" />"),
       0.1, 0.55, 0.5, 6, 1, false, 1024},
      // Older files may carry another root name.
      {"another root name", "<settings ver13=\"true\" highdetail=\"true\">" + display + "</settings>", 0.55, 0.55,
       0.5, 0, 1, true, 1024},
      {"size the screen does not offer", fileWith(v, "<display width=\"20000\" height=\"20000\" depth=\"32\" />"),
       0.55, 0.55, 0.5, 0, 1, false, 1920},
      {"depth the screen does not offer", fileWith(v, "<display width=\"1024\" height=\"768\" depth=\"24\" />"),
       0.55, 0.55, 0.5, 0, 1, false, 1920},
      {"nested too deep", repeat("<a>", 5000), 0.55, 0.55, 0.5, 0, 1, false,
       1920},
  };
  for (const Case &c : cases) {
    // No backup of the row before: a damaged file starts from defaults.
    std::filesystem::remove(optionsPath() + ".bak");
    writeOptions(c.text);
    Options *o = Options::getInstance();
    EXPECT_DOUBLE_EQ(o->getMusicVolume(), c.music) << c.name;
    EXPECT_DOUBLE_EQ(o->getEffectVolume(), c.effect) << c.name;
    EXPECT_DOUBLE_EQ(o->getSensitivity(), c.sensitivity) << c.name;
    EXPECT_EQ(o->getControlMethod(), c.controlMethod) << c.name;
    EXPECT_EQ(o->getNumRuns(), c.numRuns) << c.name;
    EXPECT_EQ(o->isHighDetail(), c.highDetail) << c.name;
    EXPECT_EQ(o->getWidth(), c.width) << c.name;
    EXPECT_EQ(o->getSavedWidth(), c.width) << c.name;
    EXPECT_TRUE(DisplayModes::getInstance()->isSupported(o->getWidth(), o->getScreenHeight(),
                                                         o->getFullscreenDepth(), o->isWindowed()))
        << c.name;
    // Whatever was read, the file is complete again.
    EXPECT_EQ(saved("", "ver13"), "true") << c.name;
    EXPECT_EQ(saved("tilt", "calangle"), "30.000000") << c.name;
    Options::destroyInstance();
  }
}

TEST_F(OptionsTest, FieldsThatAreWrittenButNeverRead) {
  writeOptions(fileWith("ver13=\"true\" lih=\"99999\" twoplayergoo1control=\"asdf\" twoplayergoo2control=\"all\"",
                        "<display width=\"1024\" height=\"768\" depth=\"32\" />"
                        "<defaultcontrolmethod type=\"nonsense\" />"));
  Options *o = Options::getInstance();
  EXPECT_EQ(o->getInstallKey(), "02332");
  EXPECT_EQ(o->getTwoPlayerGoo1Control(), 1);
  EXPECT_EQ(o->getTwoPlayerGoo2Control(), 4);
  EXPECT_EQ(o->getDefaultControlMethod(), kInputAccelerometer);
  EXPECT_EQ(saved("", "lih"), "02332");
  EXPECT_EQ(saved("", "twoplayergoo1control"), "mouse");
  EXPECT_EQ(saved("", "twoplayergoo2control"), "keyboard");
  EXPECT_EQ(saved("defaultcontrolmethod", "type"), "accelerometer");
}

// Volumes set by scripts are stored as they are; only the file is checked.
TEST_F(OptionsTest, UnclampedSettersWriteWhatTheyHold) {
  Options *o = Options::getInstance();
  o->setMusicVolumeValue(2.5);
  ASSERT_TRUE(o->writeXML());
  EXPECT_EQ(saved("sound", "musicvolume"), "2.500000");
}

TEST_F(OptionsTest, DeviceFlagsChooseTheControlDefaults) {
  EXPECT_TRUE(Options::isIPad());
  EXPECT_FALSE(Options::isIPhone());
  EXPECT_FALSE(Options::isSmallDevice());

  Options::setDeviceFlags(false, false, true);
  EXPECT_TRUE(Options::isIPhone());
  Options *o = Options::getInstance();
  EXPECT_DOUBLE_EQ(o->getTiltCalibrationAngle(), 35);
  EXPECT_DOUBLE_EQ(o->getTiltSensitivity(), 0.271);
  EXPECT_DOUBLE_EQ(o->getControlJoystickSize(), 0.34);
}

// A folder in the file's place is damage: set aside, and the settings start
// from their defaults and are written. One that appears later makes the
// write fail, reported, and the settings stay usable.
TEST_F(OptionsTest, UnwritableFileIsReported) {
  ASSERT_EQ(mkdir(optionsPath().c_str(), 0700), 0);
  Options *o = Options::getInstance();
  EXPECT_EQ(o->getNumRuns(), 1);
  EXPECT_DOUBLE_EQ(o->getMusicVolume(), 0.55);
  EXPECT_TRUE(std::filesystem::is_directory(optionsPath() + ".bad"));
  EXPECT_EQ(saved("display", "numruns"), "1");

  std::filesystem::remove(optionsPath());
  ASSERT_EQ(mkdir(optionsPath().c_str(), 0700), 0);
  EXPECT_FALSE(o->writeXML());
  EXPECT_FALSE(o->readXML());
  EXPECT_EQ(o->getNumRuns(), 1);
}

TEST_F(OptionsTest, NumbersIgnoreTheProcessLocale) {
  testsupport::TempDir dir;
  const char *locale = testsupport::useCommaDecimalLocale(dir);
  if (!locale) {
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "no comma-decimal locale available";
  }
  writeOptions(fileWith("ver13=\"true\"", "<display width=\"1024\" height=\"768\" depth=\"32\" />"
                                          "<sound musicvolume=\"0.25\" />"));
  Options *o = Options::getInstance();
  std::setlocale(LC_ALL, "C");
  EXPECT_DOUBLE_EQ(o->getMusicVolume(), 0.25) << locale;
  EXPECT_EQ(saved("sound", "musicvolume"), "0.250000") << locale;
  EXPECT_EQ(saved("sound", "effectvolume"), "0.550000") << locale;
}

// Profile files start with the install key; the listing keeps exactly
// those, in name order.
TEST_F(OptionsTest, UserFileListing) {
  Options *o = Options::getInstance();
  const std::string key = o->getInstallKey();
  for (const std::string &name : {key + "p123.xml", key + "0042pr", "x" + key, key.substr(0, 4), key})
    ASSERT_TRUE(testsupport::writeFile(sandbox.userFolder() + name, "x"));

  EXPECT_FALSE(o->hasNextUserFile());
  o->rewindUserFiles();
  std::vector<std::string> listed;
  while (o->hasNextUserFile())
    listed.push_back(o->nextUserFile());
  EXPECT_EQ(listed, (std::vector<std::string>{key, key + "0042pr", key + "p123.xml"}));
  EXPECT_EQ(o->nextUserFile(), "");
}

TEST_F(OptionsTest, ASecondCopyOfTheGameWritesNoSettings) {
  // Another running copy holds the user folder: the settings stay as they
  // are on disk.
  writeOptions("<options numruns=\"5\"/>");
  UserFolderLock::releaseProcessLock();
  UserFolderLock other;
  ASSERT_TRUE(other.acquire(sandbox.userFolder()));
  Options *options = Options::getInstance();
  EXPECT_FALSE(options->writeXML());
  EXPECT_EQ(readOptions(), "<options numruns=\"5\"/>");
  // Nor once the other copy has quit: it may have saved newer settings.
  other.release();
  EXPECT_FALSE(options->writeXML());
  EXPECT_EQ(readOptions(), "<options numruns=\"5\"/>");
  UserFolderLock::releaseProcessLock();
}

// Start-up leaves construction's write to a worker thread: once finished
// the file is the one a plain construction writes, and a later write
// always ends the file, whatever the worker's timing.
TEST_F(OptionsTest, WriteAheadEndsWithTheSameFileAndLaterWritesWin) {
  for (int round = 0; round < 20; ++round) {
    Options::setWriteAhead(true);
    Options *options = Options::getInstance();
    Options::setWriteAhead(false);
    ASSERT_NE(options, nullptr);
    options->finishWriting();
    EXPECT_EQ(readOptions(), options->toXmlText()) << round;
    options->setMusicVolumeValue(0.25 + 0.01 * round);
    EXPECT_TRUE(options->writeXML());
    Options::destroyInstance();
    Options::setWriteAhead(true);
    options = Options::getInstance();
    Options::setWriteAhead(false);
    // Left running; the next write waits for it.
    options->setMusicVolumeValue(0.75);
    EXPECT_TRUE(options->writeXML());
    EXPECT_EQ(saved("sound", "musicvolume"), "0.750000") << round;
    Options::destroyInstance();
  }
}

// A write left to the worker that fails is logged as a plain write's
// failure, when it is waited for; the settings stay in memory.
TEST_F(OptionsTest, WriteAheadFailureIsLoggedWhenWaitedFor) {
  LogCapture log;
  Options *options = nullptr;
  {
    // No file may grow past a byte: every write fails.
    FileSizeLimit tiny(1);
    Options::setWriteAhead(true);
    options = Options::getInstance();
    Options::setWriteAhead(false);
    ASSERT_NE(options, nullptr);
    options->finishWriting();
  }
  const std::string path = optionsPath();
  std::vector<std::string> failures;
  for (const std::string &line : log.lines)
    if (line.find("Could not") != std::string::npos)
      failures.push_back(line);
  // One line for the one file.
  EXPECT_EQ(failures, (std::vector<std::string>{"Could not write the settings file " + path}));
  EXPECT_EQ(options->getNumRuns(), 1);
  // Waited for once: no second report.
  log.lines.clear();
  options->finishWriting();
  EXPECT_TRUE(log.lines.empty());
}
