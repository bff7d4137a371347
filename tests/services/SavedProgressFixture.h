#pragma once
// Profiles and their saved data over a private user folder: the settings
// (for the install key), a small catalogue of eatable things, and every
// singleton gone after each test.
#include "gui/data/XmlDocument.h"
#include "services/eaten/EatenCatalogue.h"
#include "services/eaten/TotalEntitiesEaten.h"
#include "services/profiles/Profiles.h"
#include "services/progress/LevelProgress.h"
#include "services/progress/MidLevelProgress.h"
#include "services/savefile/UserFolderLock.h"
#include "tests/services/OptionsTestFixture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Entries 0..n-1 named by the list; each template carries its own index.
class FakeEatenCatalogue : public EatenCatalogue {
public:
  explicit FakeEatenCatalogue(std::vector<std::string> names) : names_(std::move(names)) {}
  int size() const override { return static_cast<int>(names_.size()); }
  bool getEntry(int index, std::string *name, int *eatenIndex) const override {
    if (index < 0 || index >= size())
      return false;
    if (name)
      *name = names_[index];
    if (eatenIndex)
      *eatenIndex = index;
    return true;
  }

private:
  std::vector<std::string> names_;
};

class SavedProgressTest : public OptionsTest {
protected:
  SavedProgressTest() { TotalEntitiesEaten::setCatalogue(&catalogue); }
  void TearDown() override {
    destroyStores();
    Profiles::destroyInstance();
    TotalEntitiesEaten::setCatalogue(nullptr);
    UserFolderLock::releaseProcessLock();
    OptionsTest::TearDown();
  }

  // Saves (for the active profile) and forgets everything, as shut-down.
  static void destroyStores() {
    MidLevelProgress::destroyInstance();
    TotalEntitiesEaten::destroyInstance();
    LevelProgress::destroyInstance();
  }

  // A list file naming the profiles, then the profiles read from it.
  Profiles *startWith(const std::vector<std::string> &names, const std::string &active) {
    XmlDocument doc;
    Profiles::fillDocument(doc, names, active);
    writeUserFile(Options::getInstance()->getInstallKey() + "p123.xml", doc.toText());
    return Profiles::getInstance();
  }

  std::string userFile(const std::string &name) const { return sandbox.userFolder() + name; }
  bool exists(const std::string &name) const { return std::filesystem::exists(userFile(name)); }
  void writeUserFile(const std::string &name, const std::string &text) const {
    ASSERT_TRUE(testsupport::writeFile(userFile(name), text));
  }
  std::string readUserFile(const std::string &name) const {
    return testsupport::readFile(userFile(name));
  }
  // The profile's progress ("pr"), checkpoint ("ml") or eaten ("ea") file.
  std::string fileOf(const std::string &profile, const std::string &suffix) const {
    return Options::getInstance()->getInstallKey() + Profiles::getFileKey(profile) + suffix +
           ".xml";
  }
  // Every file in the user folder but the settings, sorted.
  std::vector<std::string> savedFiles() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(sandbox.userFolder())) {
      const std::string name = entry.path().filename().string();
      if (name != "options.xml" && name != "options.xml.bak" && name != "debugfile.txt")
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  FakeEatenCatalogue catalogue{{"apple", "bee", "cat", "dog"}};
};
