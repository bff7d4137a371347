/*
 * Supplies the built-in list of levels with their places on screen, medal times and unlock
 * requirements, and grades a finished time against them. Four constant tables, map and bonus
 * levels for one and two players, are turned into definitions once, when the shared instance is
 * first asked for. For bonus levels the order of the rows is data too: it sets both the grid
 * position and the requirement. Lookups then go through find, which needs id, player count and
 * deadly flag together, and medalForLevel builds on it. The definitions belong to the instance, so
 * pointers to them end with deleteInstance.
 */
#include "world/levels/LevelDefinitions.h"

#include "gui/util/NumberUtils.h"
#include "world/host/WorldHost.h"

#include <algorithm>
#include <cmath>

namespace {

// Null until getInstance first builds it, and null again after deleteInstance.
LevelDefinitions *instance = nullptr;

// A map level with its fixed position. The times are whole seconds, which medalForLevel later
// converts to milliseconds, and they should rise from gold to bronze because medalForTime tests
// gold first.
struct MapRow {
  const char *id;
  int x, y;
  int gold, silver, bronze, limit;
};

// Has no position, because the constructor lays bonus levels out on a grid. The deadly flag tells
// apart rows with the same id: "dinoegg2" appears twice in one table, once with each value.
struct BonusRow {
  const char *id;
  bool deadly;
  int gold, silver, bronze, limit;
};

// Map pages: eras in play order, lab, dinosaurs, Egypt, Rome, Japan, future.
const MapRow kMapLevels[] = {
    {"lab2", 212, 159, 35, 38, 45, 70},
    {"lab3", 300, 112, 48, 53, 61, 77},
    {"lab4", 395, 148, 65, 70, 85, 120},
    {"lab1", 500, 162, 105, 115, 140, 194},
    {"dinopart1", 591, 251, 160, 176, 210, 295},
    {"bone1", 650, 196, 60, 66, 76, 96},
    {"dinopart2", 712, 245, 170, 187, 216, 272},
    {"dinowater1", 770, 190, 90, 99, 114, 144},
    {"dinoegg1", 830, 240, 75, 83, 95, 120},
    {"dinopart3", 890, 188, 190, 209, 241, 304},
    {"dinotrex1", 945, 240, 85, 94, 108, 136},
    {"bone2", 1000, 180, 70, 77, 89, 112},
    {"dinofull", 1051, 231, 430, 470, 545, 700},
    {"egyptpart1", 1138, 161, 162, 180, 205, 245},
    {"egyptsnake1", 1205, 205, 70, 77, 89, 112},
    {"egyptmummy1", 1250, 270, 80, 88, 102, 128},
    {"egyptpart2", 1215, 345, 150, 165, 191, 240},
    {"egyptcat1", 1140, 395, 65, 72, 83, 104},
    {"egyptcow1", 1070, 350, 75, 83, 95, 120},
    {"egypthorse1", 1000, 390, 90, 99, 114, 144},
    {"egypthippo1", 930, 345, 85, 94, 108, 136},
    {"egyptratcat1", 860, 385, 95, 105, 121, 152},
    {"egyptfull", 767, 332, 328, 360, 415, 520},
    {"romepart1", 725, 422, 50, 55, 60, 75},
    {"romerat1", 670, 375, 60, 66, 76, 96},
    {"rometoga1", 605, 410, 70, 77, 89, 112},
    {"romepart2", 540, 370, 120, 132, 152, 192},
    {"romeglad1", 475, 405, 85, 94, 108, 136},
    {"romelionfish1", 410, 365, 90, 99, 114, 144},
    {"romebal1", 345, 400, 80, 88, 102, 128},
    {"romefull", 288, 447, 215, 235, 265, 325},
    {"japanpart1", 397, 428, 110, 120, 140, 165},
    {"japanmouse1", 345, 490, 60, 66, 76, 96},
    {"japanninja1", 280, 540, 75, 83, 95, 120},
    {"japanpart2", 300, 605, 130, 143, 165, 208},
    {"japanstatue1", 365, 650, 80, 88, 102, 128},
    {"japanblossom1", 420, 590, 70, 77, 89, 112},
    {"japanfull", 479, 638, 240, 264, 300, 360},
    {"futurepart1", 539, 552, 255, 280, 320, 380},
    {"futurepart2", 605, 510, 270, 297, 343, 432},
    {"futurecatrat1", 670, 560, 95, 105, 121, 152},
    {"futuretank1", 735, 515, 43, 47, 54, 85},
    {"futurecatrapid1", 800, 565, 100, 110, 127, 160},
    {"futuretank2", 865, 515, 60, 66, 76, 96},
    {"futurepart3", 930, 565, 290, 319, 368, 464},
    {"futureshuttlelaser1", 995, 515, 120, 132, 152, 192},
    {"futurepart4", 1060, 560, 310, 341, 394, 496},
    {"futurefull", 1142, 553, 1280, 1400, 1620, 1950},
};

// The n-th row takes the n-th grid cell and the n-th requirement, so inserting, removing or moving
// a row changes both for the rows after it. For example "lab4", the eighth row, asks for 30
// silver-or-better medals. A deadly row carries its own times: "lab4" has a limit of 85 here
// against 120 on the map.
const BonusRow kBonusLevels[] = {
    {"labcalliper1", false, 55, 58, 64, 75},
    {"labcandy1", false, 40, 42, 47, 55},
    {"labcatcompete1", false, 13, 14, 15, 16},
    {"labcats1", false, 45, 48, 53, 62},
    {"labchalk1", false, 30, 32, 35, 41},
    {"labpaper1", false, 35, 37, 41, 48},
    {"labreplicant1", false, 60, 64, 70, 83},
    {"lab4", true, 65, 68, 75, 85},
    {"lab1", true, 110, 117, 129, 152},
    {"ant_explode1", false, 45, 48, 53, 62},
    {"dinoegg1", true, 80, 85, 94, 110},
    {"dinoegg2", false, 75, 79, 87, 100},
    {"dinopart2", true, 175, 186, 205, 241},
    {"dinopart3", true, 195, 207, 228, 269},
    {"dinoegg2", true, 80, 84, 93, 106},
    {"dinotrex1", true, 90, 95, 105, 124},
    {"worm1", false, 50, 53, 59, 69},
    {"dinogoo1", false, 65, 69, 76, 90},
    {"dinofull", true, 450, 477, 527, 621},
    {"egyptgoo1", false, 70, 74, 82, 97},
    {"egyptpush1", false, 55, 58, 64, 76},
    {"egyptpush2", false, 60, 64, 70, 83},
    {"egypttable1", false, 40, 42, 47, 55},
    {"egyptsnake1", true, 75, 80, 88, 103},
    {"egypthippo1", true, 90, 95, 105, 124},
    {"egyptratcat1", true, 100, 106, 117, 138},
    {"egyptcow1", true, 80, 85, 94, 110},
    {"romemosaik1", false, 65, 69, 76, 90},
    {"romeglad1", true, 90, 95, 105, 124},
    {"romelionfish1", true, 95, 101, 111, 131},
    {"japanmonster1", false, 70, 74, 82, 97},
    {"japansword1", false, 45, 48, 53, 62},
    {"japantea1", false, 20, 22, 26, 40},
    {"japanmonster1", true, 75, 80, 88, 103},
    {"japanfull", true, 255, 270, 298, 352},
    {"futurepart1", true, 265, 281, 310, 366},
    {"futurebrain1", false, 85, 90, 99, 117},
    {"futurepart2", true, 280, 297, 328, 386},
    {"futurehoverboard1", false, 60, 64, 70, 83},
    {"futuregoo1", false, 75, 80, 88, 103},
    {"futurelaser1", false, 50, 53, 59, 69},
    {"futurepart3", true, 300, 318, 351, 414},
    {"futurevacuum1", false, 55, 58, 64, 76},
    {"futuretank2", true, 65, 69, 76, 90},
    {"futurepart4", true, 320, 339, 374, 442},
    {"futurecatrat1", true, 100, 106, 117, 138},
    {"futurecatrapiddead1", false, 105, 111, 123, 145},
    {"futurefull", true, 1350, 1400, 1550, 1800},
};

// Not just the one-player map with shorter times: "dinowater1" and "bone2" are absent,
// "egypttwopath1" is added, and "egyptcat1" and "futuretank1" sit elsewhere. A change to a level's
// position in one table therefore has to be considered for the other as well.
const MapRow kTwoPlayerMapLevels[] = {
    {"lab2", 212, 159, 25, 28, 33, 46},
    {"lab3", 300, 112, 38, 42, 48, 61},
    {"lab4", 395, 148, 60, 66, 79, 111},
    {"lab1", 500, 162, 84, 92, 107, 134},
    {"dinopart1", 591, 251, 128, 141, 163, 205},
    {"bone1", 650, 196, 48, 53, 61, 77},
    {"dinopart2", 712, 245, 136, 150, 173, 218},
    {"dinoegg1", 830, 240, 60, 66, 76, 96},
    {"dinopart3", 890, 188, 152, 167, 193, 243},
    {"dinotrex1", 945, 240, 68, 75, 86, 109},
    {"dinofull", 1051, 231, 344, 378, 437, 550},
    {"egyptpart1", 1138, 161, 130, 143, 165, 208},
    {"egyptsnake1", 1205, 205, 56, 62, 71, 90},
    {"egyptmummy1", 1250, 270, 64, 70, 81, 102},
    {"egypttwopath1", 1145, 342, 53, 58, 67, 84},
    {"egyptpart2", 1215, 345, 120, 132, 152, 192},
    {"egyptcat1", 1120, 410, 52, 57, 66, 83},
    {"egyptcow1", 1070, 350, 60, 66, 76, 96},
    {"egypthorse1", 1000, 390, 72, 79, 91, 115},
    {"egypthippo1", 930, 345, 68, 75, 86, 109},
    {"egyptratcat1", 860, 385, 76, 84, 97, 122},
    {"egyptfull", 767, 332, 262, 288, 333, 419},
    {"romepart1", 725, 422, 40, 44, 51, 64},
    {"romerat1", 670, 375, 48, 53, 61, 77},
    {"rometoga1", 605, 410, 56, 62, 71, 90},
    {"romepart2", 540, 370, 96, 106, 122, 154},
    {"romeglad1", 475, 405, 68, 75, 86, 109},
    {"romelionfish1", 410, 365, 72, 79, 91, 115},
    {"romebal1", 345, 400, 64, 70, 81, 102},
    {"romefull", 288, 447, 172, 189, 218, 275},
    {"japanpart1", 397, 428, 88, 97, 112, 141},
    {"japanmouse1", 345, 490, 48, 53, 61, 77},
    {"japanninja1", 280, 540, 60, 66, 76, 96},
    {"japanpart2", 300, 605, 104, 114, 132, 166},
    {"japanstatue1", 365, 650, 64, 70, 81, 102},
    {"japanblossom1", 420, 590, 56, 62, 71, 90},
    {"japanfull", 479, 638, 192, 211, 244, 307},
    {"futurepart1", 539, 552, 204, 224, 259, 326},
    {"futurepart2", 605, 510, 216, 238, 274, 346},
    {"futurecatrat1", 670, 560, 76, 84, 97, 122},
    {"futuretank1", 692, 637, 43, 47, 54, 85},
    {"futurecatrapid1", 800, 565, 80, 88, 102, 128},
    {"futuretank2", 865, 515, 48, 53, 61, 77},
    {"futurepart3", 930, 565, 232, 255, 295, 371},
    {"futureshuttlelaser1", 995, 515, 96, 106, 122, 154},
    {"futurepart4", 1060, 560, 248, 273, 315, 397},
    {"futurefull", 1142, 553, 1020, 1122, 1290, 1550},
};

// "dinotwoflush1" is found only here, as the tenth row, and pushes the later rows down by one
// compared with the one-player table. twoBonusRequirement has one more silver step, so both tables
// end on the same demand: row 49 here and row 48 there each ask for 76 gold medals.
const BonusRow kTwoPlayerBonusLevels[] = {
    {"labcalliper1", false, 45, 47, 52, 60},
    {"labcandy1", false, 34, 36, 40, 47},
    {"labcatcompete1", false, 11, 12, 13, 15},
    {"labcats1", false, 38, 40, 44, 52},
    {"labchalk1", false, 26, 28, 30, 36},
    {"labpaper1", false, 30, 32, 35, 41},
    {"labreplicant1", false, 51, 54, 60, 70},
    {"lab4", true, 55, 58, 64, 76},
    {"lab1", true, 94, 100, 110, 130},
    {"dinotwoflush1", false, 28, 29, 32, 37},
    {"ant_explode1", false, 38, 40, 44, 52},
    {"dinoegg1", true, 68, 72, 80, 94},
    {"dinoegg2", false, 64, 68, 75, 88},
    {"dinopart2", true, 149, 158, 174, 206},
    {"dinopart3", true, 166, 176, 194, 229},
    {"dinoegg2", true, 68, 72, 80, 94},
    {"dinotrex1", true, 77, 82, 90, 106},
    {"worm1", false, 43, 46, 50, 59},
    {"dinogoo1", false, 55, 58, 64, 76},
    {"dinofull", true, 383, 406, 448, 529},
    {"egyptgoo1", false, 60, 64, 70, 83},
    {"egyptpush1", false, 47, 50, 55, 65},
    {"egyptpush2", false, 51, 54, 60, 70},
    {"egypttable1", false, 34, 36, 40, 47},
    {"egyptsnake1", true, 64, 68, 75, 88},
    {"egypthippo1", true, 77, 82, 90, 106},
    {"egyptratcat1", true, 85, 90, 99, 117},
    {"egyptcow1", true, 68, 72, 80, 94},
    {"romemosaik1", false, 55, 58, 64, 76},
    {"romeglad1", true, 77, 82, 90, 106},
    {"romelionfish1", true, 81, 86, 95, 112},
    {"japanmonster1", false, 60, 64, 70, 83},
    {"japansword1", false, 38, 40, 44, 52},
    {"japantea1", false, 17, 18, 20, 23},
    {"japanmonster1", true, 64, 68, 75, 88},
    {"japanfull", true, 217, 230, 254, 299},
    {"futurepart1", true, 225, 239, 263, 311},
    {"futurebrain1", false, 72, 76, 84, 99},
    {"futurepart2", true, 238, 252, 278, 328},
    {"futurehoverboard1", false, 51, 54, 60, 70},
    {"futuregoo1", false, 64, 68, 75, 88},
    {"futurelaser1", false, 43, 46, 50, 59},
    {"futurepart3", true, 255, 270, 298, 352},
    {"futurevacuum1", false, 47, 50, 55, 65},
    {"futuretank2", true, 55, 58, 64, 76},
    {"futurepart4", true, 272, 288, 318, 375},
    {"futurecatrat1", true, 85, 90, 99, 117},
    {"futurecatrapiddead1", false, 89, 94, 104, 123},
    {"futurefull", true, 1320, 1422, 1590, 1850},
};

// What the n-th (from 1) one-player bonus level asks: medals, then
// silver-or-better medals, then two gold medals per level beyond the tenth.
void oneBonusRequirement(int n, int &medals, int &silver, int &gold) {
  // The same steps serve medals for rows 1 to 5 and silver for rows 6 to 10. The last step, 48,
  // equals the number of rows in kMapLevels, so keep it in mind when map levels are added or
  // removed.
  static const int medalSteps[] = {10, 20, 30, 40, 48};
  // All three are zeroed first, so exactly one ends up above 0. Row 3 asks for 30 medals, row 8
  // for 30 silver and row 11 for 2 gold. n must be at least 1, as a smaller value would index
  // before the array.
  medals = silver = gold = 0;
  if (n <= 5)
    medals = medalSteps[n - 1];
  else if (n <= 10)
    silver = medalSteps[n - 6];
  else
    gold = 2 * (n - 10);
}

// The two-player counterpart, with six silver steps instead of five, so gold starts at row 12. Row
// 10 asks for 44 silver, row 11 for 47 and row 12 for 2 gold. The final step of 47 matches the
// number of rows in kTwoPlayerMapLevels.
void twoBonusRequirement(int n, int &medals, int &silver, int &gold) {
  static const int medalSteps[] = {10, 20, 30, 40, 47};
  static const int silverSteps[] = {10, 20, 30, 40, 44, 47};
  medals = silver = gold = 0;
  if (n <= 5)
    medals = medalSteps[n - 1];
  else if (n <= 11)
    silver = silverSteps[n - 6];
  else
    gold = 2 * (n - 11);
}

} // namespace

// Builds all four lists on the first call. The constructor asks the view settings for the layout
// height, so those must be ready by then.
LevelDefinitions *LevelDefinitions::getInstance() {
  if (!instance)
    instance = new LevelDefinitions();
  return instance;
}

// Ends the life of each definition handed out by find. Clearing the pointer lets a later
// getInstance build a fresh set, and a call without an instance does nothing harmful, since
// deleting null is allowed.
void LevelDefinitions::deleteInstance() {
  delete instance;
  instance = nullptr;
}

// The layout height is read before the tables are walked because nextGridPosition spaces the bonus
// rows by it.
LevelDefinitions::LevelDefinitions() : layoutHeight(viewSettings().layoutHeight()) {
  // Map levels are given no requirement here; only the bonus loops call setRequirement.
  for (const MapRow &row : kMapLevels) {
    LevelDefinition *e = addLevel(mapLevels, row.id, false, row.x, row.y, 1);
    setMedalTimes(e, row.gold, row.silver, row.bronze, row.limit);
  }
  // x and y are the grid cursor and n counts rows from 1; all three advance together with the
  // table.
  int x = kGridLeft, y = kGridTop, n = 0;
  for (const BonusRow &row : kBonusLevels) {
    LevelDefinition *e = addLevel(bonusLevels, row.id, row.deadly, x, y, 1);
    setMedalTimes(e, row.gold, row.silver, row.bronze, row.limit);
    int medals, silver, gold;
    oneBonusRequirement(++n, medals, silver, gold);
    // Bonus levels are opened by medals alone, so the number of completed levels asked for is 0.
    setRequirement(e, 0, medals, silver, gold);
    // Moved on only after the entry is placed, so the first bonus level lands exactly on the
    // grid's top left cell.
    nextGridPosition(x, y);
  }
  for (const MapRow &row : kTwoPlayerMapLevels) {
    LevelDefinition *e = addLevel(twoPlayerMapLevels, row.id, false, row.x, row.y, 2);
    setMedalTimes(e, row.gold, row.silver, row.bronze, row.limit);
  }
  // The two-player grid is separate, so cursor and row count start over. Without resetting n, its
  // first row would ask for 78 gold medals instead of 10 medals of any kind.
  x = kGridLeft;
  y = kGridTop;
  n = 0;
  for (const BonusRow &row : kTwoPlayerBonusLevels) {
    LevelDefinition *e = addLevel(twoPlayerBonusLevels, row.id, row.deadly, x, y, 2);
    setMedalTimes(e, row.gold, row.silver, row.bronze, row.limit);
    int medals, silver, gold;
    twoBonusRequirement(++n, medals, silver, gold);
    setRequirement(e, 0, medals, silver, gold);
    nextGridPosition(x, y);
  }
}

// Each definition is allocated on its own and the list holds only its owning pointer. The returned
// pointer therefore stays valid when the list grows, and the caller can go on filling in times and
// requirements through it.
LevelDefinition *LevelDefinitions::addLevel(List &list, const std::string &id, bool deadly,
                                            int mapX, int mapY, int numPlayers) {
  auto entry = std::make_unique<LevelDefinition>();
  entry->id = id;
  entry->deadly = deadly;
  entry->mapX = mapX;
  entry->mapY = mapY;
  entry->numPlayers = numPlayers;
  list.push_back(std::move(entry));
  return list.back().get();
}

// Takes real numbers and stores whole seconds. The tables hold integers already, so rounding
// matters only for callers passing fractions.
void LevelDefinitions::setMedalTimes(LevelDefinition *entry, double gold, double silver,
                                     double bronze, double limit) {
  entry->goldTime = roundToInt(gold);
  entry->silverTime = roundToInt(silver);
  entry->bronzeTime = roundToInt(bronze);
  entry->timeLimit = roundToInt(limit);
}

void LevelDefinitions::setRequirement(LevelDefinition *entry, int completed, int medals,
                                      int silver, int gold) {
  // Set whatever the counts are, so a requirement of all zeros still counts as having one.
  entry->hasRequirement = true;
  entry->requiredCompleted = completed;
  entry->requiredMedals = medals;
  entry->requiredSilver = silver;
  entry->requiredGold = gold;
}

void LevelDefinitions::nextGridPosition(int &x, int &y) const {
  // A low layout packs the rows closer: a height of 600 gives 600 / 7 = 85 after integer division,
  // used when that is less than kGridStep. Columns always keep the full step.
  int rowStep = std::min(kGridStep, layoutHeight / 7);
  // Steps right while x is at most 1102. Beyond that the cursor returns to the left edge one row
  // lower, so the last cell of a row may lie up to one step past 1102.
  if (x - 171 <= 931) {
    x += kGridStep;
  } else {
    y += rowStep;
    x = kGridLeft;
  }
}

// All three keys are needed because ids repeat: "lab4" is a map level and a deadly bonus level,
// for one player and for two. The first match in list order wins, and null means there is no such
// combination. The result belongs to this instance and must not be deleted.
const LevelDefinition *LevelDefinitions::find(const std::string &id, int numPlayers,
                                              bool deadly) const {
  for (const List *list : {&mapLevels, &bonusLevels, &twoPlayerMapLevels, &twoPlayerBonusLevels}) {
    for (const auto &entry : *list) {
      if (entry->id == id && entry->numPlayers == numPlayers && entry->deadly == deadly)
        return entry.get();
    }
  }
  return nullptr;
}

// Both sides pass through the same roundDivideByTen, so the time and its limits are compared at
// the same precision. Reaching a limit exactly still earns its medal. With limits of 35000, 38000
// and 45000, a time of 36000 misses gold and gets Silver, while 46000 gets NoMedal.
int LevelDefinitions::medalForTime(int timeMs, int goldMs, int silverMs, int bronzeMs) {
  int time = roundDivideByTen(timeMs);
  if (time <= roundDivideByTen(goldMs))
    return Gold;
  if (time <= roundDivideByTen(silverMs))
    return Silver;
  if (time <= roundDivideByTen(bronzeMs))
    return Bronze;
  return NoMedal;
}

int LevelDefinitions::medalForLevel(const std::string &id, int numPlayers, bool deadly,
                                    int timeMs) const {
  // An unknown level keeps all limits at 0, so an ordinary time earns NoMedal rather than an
  // error. For a known one the player count matters: 36 seconds on "lab2" is Silver for one player
  // (35, 38, 45) but NoMedal for two (25, 28, 33).
  int goldMs = 0, silverMs = 0, bronzeMs = 0;
  if (const LevelDefinition *entry = find(id, numPlayers, deadly)) {
    goldMs = secondsToMs(entry->goldTime);
    silverMs = secondsToMs(entry->silverTime);
    bronzeMs = secondsToMs(entry->bronzeTime);
  }
  return medalForTime(timeMs, goldMs, silverMs, bronzeMs);
}
