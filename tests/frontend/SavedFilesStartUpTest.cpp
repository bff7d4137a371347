// What a start of the game makes of saved files a player edited or copied
// over: a value it cannot use costs that value alone, and another file
// copied over the settings or the eaten totals never takes the place of
// their good backup.
#include "tests/frontend/StartedGameTest.h"

#include <filesystem>
#include <string>
#include <vector>

#include "gui/data/XmlDocument.h"
#include "services/profiles/Profiles.h"
#include "services/progress/LevelProgress.h"
#include "services/progress/MidLevelProgress.h"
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
  MidLevelProgress::getInstance()->getCheckpoint("romefull", 1, 1, false, &part, &at);
  EXPECT_EQ(part, "rome2");
  EXPECT_EQ(at, 0);
  EXPECT_TRUE(damagedCopies().empty()) << ::testing::PrintToString(damagedCopies());
  shutDown();

  // The shut-down wrote what was read.
  const std::string totals = testsupport::readFile(eaten);
  EXPECT_EQ(eatenCount(totals, names[0]), 7) << totals;
  EXPECT_EQ(eatenCount(totals, names[1]), 0) << totals;
  EXPECT_NE(testsupport::readFile(options).find("musicvolume=\"0.300000\""), std::string::npos);
}

TEST_F(SavedFilesStartUpTest, AnotherFileCopiedOverTheSettingsOrTotalsLeavesTheGoodBackup) {
  // Good files and backups of both, then the profile list copied over them.
  std::string settings = testsupport::readFile(options);
  const std::string music = "musicvolume=\"0.550000\"";
  ASSERT_NE(settings.find(music), std::string::npos);
  settings.replace(settings.find(music), music.size(), "musicvolume=\"0.300000\"");
  const std::string totals = eatenFile(7, "9");
  ASSERT_TRUE(testsupport::writeFile(options + ".bak", settings));
  ASSERT_TRUE(testsupport::writeFile(eaten + ".bak", totals));
  const std::string other = testsupport::readFile(list);
  ASSERT_NE(other.find("<profiles"), std::string::npos);
  ASSERT_TRUE(testsupport::writeFile(options, other));
  ASSERT_TRUE(testsupport::writeFile(eaten, other));

  // Read as holding nothing: the defaults; the settings are written at
  // once, and their good backup stays.
  start();
  EXPECT_DOUBLE_EQ(Options::getInstance()->getMusicVolume(), 0.55);
  EXPECT_EQ(testsupport::readFile(options + ".bak"), settings);
  EXPECT_EQ(testsupport::readFile(options + ".bad"), other);
  shutDown();

  // The settings were written again at the shut-down and the totals for
  // the first time; both good backups stay.
  EXPECT_EQ(testsupport::readFile(options + ".bak"), settings);
  EXPECT_EQ(eatenCount(testsupport::readFile(eaten), names[0]), 0);
  EXPECT_EQ(testsupport::readFile(eaten + ".bak"), totals);
  EXPECT_EQ(testsupport::readFile(eaten + ".bad"), other);
}

} // namespace
