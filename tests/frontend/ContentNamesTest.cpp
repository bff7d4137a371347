// The names the game's windows ask the generated content for: every
// picture a window of the window table shows is there, no text reads the
// string table's missing mark, and every level has a name of its own.
#include <gtest/gtest.h>

#include "frontend/table/WindowTable.h"
#include "gui/data/StringTable.h"
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/MenuButton.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Window.h"
#include "tests/frontend/support/GameRoad.h"
#include "tests/frontend/support/GameRun.h"
#include "tests/gui/UserFolderSandbox.h"
#include "world/levels/LevelDefinitions.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

const char kMissingText[] = "#####";

// One line per widget that lacks its picture or text, with its path. A
// picture button takes an unknown name without a word; a plain picture
// logs it (the run's logs are read too), and some get theirs only when
// they show (a tip's, a medal).
void walk(HGUI::Window *window, const std::string &path, std::vector<std::string> &faults) {
  if (auto *button = dynamic_cast<HGUI::GraphicButton *>(window))
    if (!button->getStateImage())
      faults.push_back(path + ": a picture button without its picture");
  std::string text;
  if (auto *label = dynamic_cast<HGUI::Label *>(window))
    text = label->getText();
  else if (auto *button = dynamic_cast<HGUI::TextButton *>(window))
    text = button->getText();
  else if (auto *menu = dynamic_cast<HGUI::MenuButton *>(window))
    text = menu->getText();
  else if (auto *frame = dynamic_cast<HGUI::FancyWindow *>(window))
    text = frame->getTitle();
  if (text.find(kMissingText) != std::string::npos)
    faults.push_back(path + ": \"" + text + "\"");
  int index = 0;
  for (HGUI::Window *child : window->getChildren())
    walk(child, path + "/" + std::to_string(index++), faults);
}

// Letters and digits only, lower case: "Lab 2" and "lab2" read the same.
std::string squeezed(const std::string &text) {
  std::string out;
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

TEST(ContentNamesTest, EveryWindowFindsItsPicturesAndTextsInTheGeneratedContent) {
  UserFolderSandbox sandbox;
  std::vector<std::string> faults;
  GameRun run;
  gameroad::skipLogos(run);
  run.act("walk every window", [&] {
    for (const WindowTable::Entry &entry : WindowTable::entries()) {
      HGUI::Window *window = GameRun::window(entry.registeredName);
      if (!window) {
        faults.push_back(std::string(entry.registeredName) + ": not made");
        continue;
      }
      walk(window, entry.registeredName, faults);
    }
  });
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.failure(), "");
  for (const std::string &fault : faults)
    ADD_FAILURE() << fault;
  for (const std::string &line : GameRun::missingContentLines(sandbox.debugLog(), run.engineLog()))
    ADD_FAILURE() << line;
}

// A level's name is its own: not its table id spelled out ("Lab 2",
// "Labcalliper 1"), and no two levels share one.
TEST(ContentNamesTest, EveryLevelHasANameOfItsOwn) {
  StringTable table(StringTable::defaultFilePath());
  LevelDefinitions *levels = LevelDefinitions::getInstance();
  std::map<std::string, std::string> levelOfName;
  for (const LevelDefinitions::List *list : {&levels->getMapLevels(), &levels->getBonusLevels(),
                                             &levels->getTwoPlayerMapLevels(), &levels->getTwoPlayerBonusLevels()})
    for (const auto &level : *list) {
      const std::string key = level->id + "_level";
      ASSERT_TRUE(table.contains(key)) << key;
      const std::string name = table.getString(key, "");
      EXPECT_FALSE(name.empty()) << key;
      EXPECT_NE(squeezed(name), squeezed(level->id)) << key << ": " << name;
      EXPECT_EQ(name.find_first_of("0123456789"), std::string::npos) << key << ": " << name;
      EXPECT_EQ(table.getString(key, "Deadly ").rfind("Deadly ", 0), 0u) << key << " takes the deadly word first";
      auto seen = levelOfName.emplace(name, level->id);
      EXPECT_TRUE(seen.second || seen.first->second == level->id)
          << level->id << " and " << seen.first->second << " are both \"" << name << "\"";
    }
  EXPECT_GT(levelOfName.size(), 60u);
  LevelDefinitions::deleteInstance();
}

} // namespace
