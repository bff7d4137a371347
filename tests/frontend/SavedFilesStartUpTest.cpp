// What a start of the game makes of saved files a player edited or copied
// over: a value it cannot use costs that value alone (a checkpoint without
// a usable time costs that checkpoint), and another file copied over the
// settings or the eaten totals gives way to their good backup.
#include "tests/frontend/StartedGameTest.h"

#include <filesystem>
#include <string>
#include <vector>

#include "gui/data/XmlDocument.h"
#include "services/eaten/EatenCounts.h"
#include "services/eaten/TotalEntitiesEaten.h"
#include "services/profiles/Profiles.h"
#include "services/progress/LevelProgress.h"
#include "services/progress/MidLevelProgress.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/support/TestSupport.h"

namespace {

class SavedFilesStartUpTest : public StartedGameTest {
protected:
  void SetUp() override {
    // A first run leaves the settings, the profile and its files.
    StartedGameTest::SetUp();
    if (HasFatalFailure())
      return;
    Profiles *profiles = Profiles::getInstance();
    const std::string name = profiles->getActiveName();
    ASSERT_FALSE(name.empty());
    progress = path(profiles->getProgressFileBase(name));
    checkpoints = path(profiles->getCheckpointFileBase(name));
    eaten = path(profiles->getEatenFileBase(name));
    list = profiles->getProfileListPath();
    options = Options::getInstance()->getFilePath();
    shutDown();
    names = eatenNames(testsupport::readFile(eaten));
    ASSERT_GE(names.size(), 2u);
  }
  void start() { ASSERT_NE(AppShell::startUp(""), nullptr); }
  void shutDown() {
    AppShell::shutDown();
    reset();
  }
  static std::string path(const std::string &base) {
    return AppFolders::getInstance()->getUserFolder() + base + ".xml";
  }
  // The kinds an eaten-totals file names, in file order.
  static std::vector<std::string> eatenNames(const std::string &text) {
    XmlDocument doc;
    doc.parse(text);
    std::vector<std::string> found;
    XmlElement root = doc.getRootElement();
    for (XmlElement e = root.nextChildNamed("eatenentity"); e.isValid();
         e = root.nextChildNamed("eatenentity")) {
      std::string name;
      e.getStringAttribute("name", &name);
      found.push_back(name);
    }
    return found;
  }
  std::string eatenFile(int first, const std::string &second) const {
    return "<eatenentities><eatenentity name=\"" + names[0] + "\" num=\"" + std::to_string(first) +
           "\" /><eatenentity name=\"" + names[1] + "\" num=\"" + second + "\" /></eatenentities>";
  }
  // The count the file gives the kind, or -1 without one.
  static int eatenCount(const std::string &text, const std::string &name) {
    const std::string at = "name=\"" + name + "\" num=\"";
    const size_t found = text.find(at);
    return found == std::string::npos ? -1 : std::stoi(text.substr(found + at.size()));
  }
  // The lines that name the file.
  static std::vector<std::string> linesAbout(const LogCapture &log, const std::string &file) {
    std::vector<std::string> found;
    for (const std::string &line : log.lines)
      if (line.find(file) != std::string::npos)
        found.push_back(line);
    return found;
  }
  std::vector<std::string> damagedCopies() const {
    std::vector<std::string> found;
    for (const auto &entry :
         std::filesystem::directory_iterator(AppFolders::getInstance()->getUserFolder()))
      if (entry.path().filename().string().find(".bad") != std::string::npos)
        found.push_back(entry.path().filename().string());
    return found;
  }

  std::string progress, checkpoints, eaten, options, list;
  std::vector<std::string> names;
};

TEST_F(SavedFilesStartUpTest, AValueTheGameCannotUseCostsThatValueAlone) {
  std::string settings = testsupport::readFile(options);
  const std::string music = "musicvolume=\"0.550000\"", effect = "effectvolume=\"0.550000\"";
  ASSERT_NE(settings.find(music), std::string::npos);
  ASSERT_NE(settings.find(effect), std::string::npos);
  settings.replace(settings.find(music), music.size(), "musicvolume=\"0.300000\"");
  settings.replace(settings.find(effect), effect.size(), "effectvolume=\"loud\"");
  ASSERT_TRUE(testsupport::writeFile(options, settings));
  ASSERT_TRUE(testsupport::writeFile(eaten, eatenFile(7, "x")));
  const int check = LevelProgress::computeCheck(65000, "lab2");
  ASSERT_TRUE(testsupport::writeFile(
      progress, "<levelprogress highscoreprofileid=\"-1\" highscorename=\"\">"
                "<level name=\"lab2\" gameversion=\"15\" leveltype=\"timed\" numplayers=\"1\" "
                "deadly=\"false\" completed=\"true\" time=\"65000\" tc=\"" +
                    std::to_string(check) +
                    "\" />"
                    "<level name=\"lab3\" gameversion=\"nan\" leveltype=\"timed\" "
                    "numplayers=\"99999999999\" completed=\"true\" />"
                    "</levelprogress>"));
  ASSERT_TRUE(testsupport::writeFile(
      checkpoints, "<midlevelprogress>"
                   "<midlevel multilevelname=\"dinofull\" leveltype=\"timed\" numplayers=\"1\" "
                   "deadly=\"false\" levelname=\"dino3\" leveltime=\"12.500000\" />"
                   "<midlevel multilevelname=\"romefull\" leveltype=\"timed\" numplayers=\"1\" "
                   "deadly=\"false\" levelname=\"rome2\" leveltime=\"nan\" />"
                   "</midlevelprogress>"));

  start();
  EXPECT_DOUBLE_EQ(Options::getInstance()->getMusicVolume(), 0.3);
  EXPECT_DOUBLE_EQ(Options::getInstance()->getEffectVolume(), 0.55);
  bool completed = false;
  int time = 0;
  LevelProgress::getInstance()->getResult(1, "lab2", 1, false, &completed, &time);
  EXPECT_TRUE(completed);
  EXPECT_EQ(time, 65000);
  LevelProgress::getInstance()->getResult(1, "lab3", 1, false, &completed, &time);
  EXPECT_TRUE(completed);
  std::string part;
  double at = -1;
  MidLevelProgress::getInstance()->getCheckpoint("dinofull", 1, 1, false, &part, &at);
  EXPECT_EQ(part, "dino3");
  EXPECT_EQ(at, 12.5);
  EXPECT_FALSE(MidLevelProgress::getInstance()->hasCheckpoint("romefull", 1, 1, false));
  EXPECT_TRUE(damagedCopies().empty()) << ::testing::PrintToString(damagedCopies());
  shutDown();

  // The shut-down wrote what was read.
  const std::string totals = testsupport::readFile(eaten);
  EXPECT_EQ(eatenCount(totals, names[0]), 7) << totals;
  EXPECT_EQ(eatenCount(totals, names[1]), 0) << totals;
  EXPECT_NE(testsupport::readFile(options).find("musicvolume=\"0.300000\""), std::string::npos);
}

// A checkpoint whose time the game cannot use would count the level from 0
// at that part, leaving out the time played before it: the level offers
// no continue, and the file's other checkpoints stay.
TEST_F(SavedFilesStartUpTest, ACheckpointWithoutAUsableTimeOffersNoContinue) {
  const std::string file =
      "<midlevelprogress>"
      "<midlevel multilevelname=\"dinofull\" leveltype=\"timed\" numplayers=\"1\" "
      "deadly=\"false\" levelname=\"dino3\" leveltime=\"12.500000\" />"
      "<midlevel multilevelname=\"romefull\" leveltype=\"timed\" numplayers=\"1\" "
      "deadly=\"false\" levelname=\"rome2\" leveltime=\"-30.000000\" />"
      "</midlevelprogress>";
  ASSERT_TRUE(testsupport::writeFile(checkpoints, file));

  LogCapture log;
  start();
  MidLevelProgress *progress = MidLevelProgress::getInstance();
  EXPECT_FALSE(progress->hasCheckpoint("romefull", 1, 1, false));
  ASSERT_TRUE(progress->hasCheckpoint("dinofull", 1, 1, false));
  std::string part;
  double at = -1;
  progress->getCheckpoint("dinofull", 1, 1, false, &part, &at);
  EXPECT_EQ(part, "dino3");
  EXPECT_EQ(at, 12.5);
  EXPECT_EQ(linesAbout(log, checkpoints),
            std::vector<std::string>{"The checkpoint file " + checkpoints +
                                     ": 1 entry dropped for lacking a value the game can use "
                                     "(first: <midlevel> leveltime=\"-30.000000\")"});
  shutDown();
  // Nothing changed, so the file is as it was; nothing was set aside.
  EXPECT_EQ(testsupport::readFile(checkpoints), file);
  EXPECT_TRUE(damagedCopies().empty()) << ::testing::PrintToString(damagedCopies());
}

// Another file copied over the settings or the eaten totals holds nothing
// the game reads: it is kept aside and the good backup takes its place, so
// the player's values stay through any number of runs.
TEST_F(SavedFilesStartUpTest, AnotherFileCopiedOverTheSettingsOrTotalsGivesWayToTheGoodBackup) {
  // Good backups of both, then the profile list copied over the files.
  std::string settings = testsupport::readFile(options);
  const std::string music = "musicvolume=\"0.550000\"";
  ASSERT_NE(settings.find(music), std::string::npos);
  settings.replace(settings.find(music), music.size(), "musicvolume=\"0.330000\"");
  const std::string totals = eatenFile(77, "9");
  ASSERT_TRUE(testsupport::writeFile(options + ".bak", settings));
  ASSERT_TRUE(testsupport::writeFile(eaten + ".bak", totals));
  const std::string other = testsupport::readFile(list);
  ASSERT_NE(other.find("<profiles"), std::string::npos);
  ASSERT_TRUE(testsupport::writeFile(options, other));
  ASSERT_TRUE(testsupport::writeFile(eaten, other));

  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    LogCapture log;
    start();
    EXPECT_DOUBLE_EQ(Options::getInstance()->getMusicVolume(), 0.33);
    const EatenCount *first = TotalEntitiesEaten::getInstance()->getCounts()->find(names[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->count, 77);
    if (run == 1) {
      // The settings were written at once over the restored file, which
      // became their backup.
      EXPECT_EQ(testsupport::readFile(options + ".bak"), settings);
      EXPECT_EQ(linesAbout(log, options),
                std::vector<std::string>{"The settings file " + options +
                                         " holds nothing the game reads; kept as " + options +
                                         ".bad, restored from " + options + ".bak"});
      EXPECT_EQ(linesAbout(log, eaten),
                std::vector<std::string>{"The eaten totals file " + eaten +
                                         " holds nothing the game reads; kept as " + eaten +
                                         ".bad, restored from " + eaten + ".bak"});
    } else {
      EXPECT_TRUE(linesAbout(log, options).empty()) << ::testing::PrintToString(log.lines);
      EXPECT_TRUE(linesAbout(log, eaten).empty()) << ::testing::PrintToString(log.lines);
    }
    shutDown();

    // The shut-down wrote the player's values.
    EXPECT_NE(testsupport::readFile(options).find("musicvolume=\"0.330000\""), std::string::npos);
    const std::string written = testsupport::readFile(eaten);
    EXPECT_EQ(eatenCount(written, names[0]), 77) << written;
    EXPECT_EQ(eatenCount(written, names[1]), 9) << written;
    EXPECT_EQ(testsupport::readFile(options + ".bad"), other);
    EXPECT_EQ(testsupport::readFile(eaten + ".bad"), other);
    EXPECT_EQ(damagedCopies().size(), 2u) << ::testing::PrintToString(damagedCopies());
  }
}

} // namespace
