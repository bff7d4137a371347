/*
 * Draws a handful of small pictures with canvas primitives and registers them, with a set of
 * English texts, in the shared content. The one public function opens a sheet, offers each picture
 * to it, then adds the texts. Both steps first ask the content whether the key is already taken,
 * so an earlier entry wins and the result depends on what ran before. Level names come from the
 * names table, or are built from the level's id when that gives nothing.
 */
#include "tools/contentgen/LevelSelectContent.h"

#include "tools/contentgen/Content.h"
#include "tools/contentgen/ScreenStrings.h"
#include "world/levels/LevelDefinitions.h"

#include <cctype>
#include <string>

namespace contentgen {

namespace {

// A round stone button with a goo drop on it.
Canvas levelButton() {
  Canvas c(50, 50);
  // The shadow goes first, one pixel right and two down, so the stone drawn over it leaves just a
  // thin dark edge showing.
  c.disc(26, 27, 23, Rgba(0, 0, 0, 90));
  c.disc(25, 25, 23, Rgba(70, 110, 170));
  c.ring(25, 25, 22, 3, Rgba(20, 36, 70));
  c.disc(25, 25, 15, Rgba(214, 220, 230));
  c.disc(21, 21, 5, Rgba(255, 255, 255, 160));
  return c;
}

// A soft yellow halo, brightest in a ring around the middle.
Canvas glow() {
  Canvas c(80, 80);
  for (int r = 38; r >= 8; r -= 2) {
    // Runs from 0 at radius 38 to 1 at radius 8, so the alpha climbs from 12 to 62 as the discs
    // shrink.
    const double t = double(38 - r) / 30.0;
    c.disc(40, 40, r, Rgba(255, 230, 120, uint8_t(12 + 50 * t)));
  }
  return c;
}

Canvas bonusButton() {
  Canvas c(150, 60);
  c.roundedGradientBox(2, 2, 146, 56, 16, Rgba(250, 200, 80), Rgba(190, 110, 20),
                       Rgba(90, 50, 10), 3);
  // Three stars.
  for (int i = 0; i < 3; ++i) {
    // The centres fall at 40, 75 and 110, which keeps the row symmetric about the middle of the
    // 150 pixel width.
    const double cx = 40 + i * 35, cy = 30;
    c.polygon({{cx, cy - 14}, {cx + 4, cy - 4}, {cx + 14, cy - 4}, {cx + 6, cy + 3},
               {cx + 9, cy + 14}, {cx, cy + 7}, {cx - 9, cy + 14}, {cx - 6, cy + 3},
               {cx - 14, cy - 4}, {cx - 4, cy - 4}},
              Rgba(255, 255, 255));
  }
  return c;
}

Canvas medal(Rgba face, Rgba rim, int size) {
  Canvas c(size, size);
  // The spare pixel makes room for the shadow: at size 30 the radius is 14, and the shadow centred
  // on 16 ends exactly at 30.
  const double r = size / 2.0 - 1;
  c.disc(size / 2.0 + 1, size / 2.0 + 1, r, Rgba(0, 0, 0, 90));
  c.disc(size / 2.0, size / 2.0, r, rim);
  c.disc(size / 2.0, size / 2.0, r * 0.75, face);
  c.disc(size / 2.0 - r * 0.25, size / 2.0 - r * 0.25, r * 0.2, Rgba(255, 255, 255, 150));
  return c;
}

// "lab2" -> "Lab 2", "futurepart2" -> "Futurepart 2".
std::string readableName(const std::string &id) {
  std::string out;
  for (size_t i = 0; i < id.size(); ++i) {
    const char ch = id[i];
    if (ch == '_') {
      out += ' ';
      continue;
    }
    // A space goes in only where a run of digits begins, so "lab12" gives "Lab 12". After an
    // underscore the space is already there, and a second one would double it.
    if (std::isdigit(static_cast<unsigned char>(ch)) && i > 0 &&
        !std::isdigit(static_cast<unsigned char>(id[i - 1])) && id[i - 1] != '_')
      out += ' ';
    out += out.empty() ? char(std::toupper(static_cast<unsigned char>(ch))) : ch;
  }
  return out;
}

void addStringOnce(Content &content, const std::string &key, const std::string &english) {
  if (!content.hasString(key))
    content.addString(key, english);
}

void addStrings(Content &content) {
  addStringOnce(content, "levelselectbackbutton", "Back");
  addStringOnce(content, "levelselectbackbuttontip", "Back to the main menu");
  addStringOnce(content, "bonuslevelstitle", "Bonus levels");
  // The trailing space matters: the fallback names put "%1%" directly before the name, as in
  // "%1%Lab 2".
  addStringOnce(content, "deadlyname", "Deadly ");
  addStringOnce(content, "ingameloading", "Loading\xE2\x80\xA6");
  addStringOnce(content, "gamepausedtitle", "Paused");
  addStringOnce(content, "playlevelwindowplaybutton", "Play");
  addStringOnce(content, "backoptions", "Back");
  addStringOnce(content, "restart", "Restart");
  addStringOnce(content, "continue", "Continue");
  addStringOnce(content, "levelselecttimeleft", "Best time:");
  addStringOnce(content, "levelselectgoldtime", "Gold:");
  addStringOnce(content, "levelselectsilvertime", "Silver:");
  addStringOnce(content, "levelselectbronzetime", "Bronze:");
  addStringOnce(content, "levelnotloaded", "This level could not be loaded.");
  // Every level of the table gets its name; "%1%" takes the deadly text. A
  // level the names table lacks still reads as something (the content
  // tests name it).
  LevelDefinitions *table = LevelDefinitions::getInstance();
  for (const LevelDefinitions::List *list :
       {&table->getMapLevels(), &table->getBonusLevels(), &table->getTwoPlayerMapLevels(),
        &table->getTwoPlayerBonusLevels()})
    for (const auto &level : *list)
    {
      const std::string name = levelDisplayName(level->id);
      // An id listed in several of the four lists is added just once, at its first appearance.
      addStringOnce(content, level->id + "_level", name.empty() ? "%1%" + readableName(level->id) : name);
    }
  // Comes after the loop because the list pointers lead into the table.
  LevelDefinitions::deleteInstance();
}

} // namespace

void writeLevelSelectContent(Content &content) {
  ImageMapSheet &sheet = content.addSheet("levelselect");
  sheet.setAlwaysNeeded(true);
  auto addCellOnce = [&](const std::string &name, const Canvas &picture) {
    // Asks the whole content, not just this sheet, so a cell of that name on another sheet also
    // counts.
    if (!content.hasCell(name))
      sheet.addCell(name, picture);
  };
  addCellOnce("mwguibuttonlevelscreenipad", levelButton());
  addCellOnce("mwguiibuttonglow", glow());
  addCellOnce("bonuslevelsbutton", bonusButton());
  addCellOnce("medalgoldsmall", medal(Rgba(250, 210, 60), Rgba(170, 120, 10), 30));
  addCellOnce("medalsilversmall", medal(Rgba(225, 228, 235), Rgba(130, 135, 150), 30));
  addCellOnce("medalbronzesmall", medal(Rgba(215, 140, 80), Rgba(130, 70, 30), 30));
  addStrings(content);
}

} // namespace contentgen
