/*
 * Turns a level name into a ready list of parts and converts measurements between neighbouring
 * parts during play. Reading goes in two passes: the XML is first checked part by part into plain
 * entries, and only when no entry causes a refusal are the parts built and loaded, all drawing on
 * one record budget. After that, currentPart decides which part is in play; it is -1 whenever
 * there are no parts. Advancing moves that index and starts a timed transition, which
 * updateTransition must then tick. The conversions read the scales and offsets of the parts on
 * either side of the last move.
 */
#include "world/level/MultiLevel.h"

#include "gui/app/AppFolders.h"
#include "engine/src/generic/KEngine.h"
#include "world/engine/ElementEngine.h"
#include "gui/time/FrameTimer.h"
#include "world/host/WorldHost.h"
#include "gui/data/XmlDocument.h"
#include "gui/data/XmlValues.h"

#include <algorithm>
#include <climits>

MultiLevel::MultiLevel(void *owner) : owner(owner) {}

// Drops the parts while the other members still exist. The owner is only borrowed and is not
// deleted.
MultiLevel::~MultiLevel() { parts.clear(); }

// The name is set last and stays the requested one: "romerat1" in mode 0 reads romeratcas1.xml,
// yet getName gives "romerat1". It is set even when reading failed, so a caller detects failure by
// getNumParts being 0.
void MultiLevel::load(const std::string &levelName, int mode) {
  musicTracks.clear();
  readXml(getFilePath(applyCasualNames(levelName, mode)));
  name = levelName;
}

std::string MultiLevel::applyCasualNames(const std::string &levelName, int mode) {
  if (mode != 0)
    return levelName;
  static const char *const casual[][2] = {
      {"romelionfish1", "romelionfishcas1"}, {"romerat1", "romeratcas1"},
      {"romeglad1", "romegladcas1"},         {"japanmouse1", "japanmousecas1"},
      {"egyptcow1", "egyptcowcas1"},
  };
  for (const auto &row : casual) {
    if (levelName == row[0])
      return row[1];
  }
  return levelName;
}

std::string MultiLevel::getLevelsFolder() const {
  return levelsFolder.empty() ? AppFolders::getInstance()->getLevelsFolder() : levelsFolder;
}

std::string MultiLevel::getFilePath(const std::string &levelName) const {
  // The folder is joined without a separator, so one given to setLevelsFolder must end in a slash.
  return getLevelsFolder() + "multilevels/" + levelName + ".xml";
}

void MultiLevel::readXml(const std::string &path) {
  // Cleared before the file is opened, so a failed read cannot leave the earlier level's parts in
  // place. The overload below clears again because it can also be called directly.
  parts.clear();
  currentPart = -1;
  transitioning = false;
  transitionTime = 0.0;
  XmlDocument doc;
  if (!doc.loadFile(path))
    return;
  XmlElement root = doc.getRootElement();
  if (root.isValid())
    readXml(root);
}

bool MultiLevel::isPlainPartName(const std::string &partName) {
  if (partName.empty())
    return false;
  for (char c : partName) {
    // Plain ASCII ranges keep the answer independent of the locale. Dots and slashes fail, so
    // "../lab1" is rejected at its first character.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-';
    if (!plain)
      return false;
  }
  return true;
}

namespace {

// The trigger area's text as an int; false when it is no finite number.
// Read as a real first, so "8.381e3" is 8381 and not its leading 8; a
// fraction is dropped and a number beyond an int's range is taken as near
// as an int allows.
bool readTriggerArea(const std::string &text, int *area) {
  // The clamp comes before the cast because converting a double beyond int's range is undefined. A
  // text of "0.9" becomes 0, which the caller treats like a given area of 0.
  double value = 0;
  if (!XmlValues::toDouble(text.c_str(), &value))
    return false;
  *area = static_cast<int>(std::clamp(value, double(INT_MIN), double(INT_MAX)));
  return true;
}

} // namespace

void MultiLevel::readXml(XmlElement &root) {
  parts.clear();
  currentPart = -1;
  transitioning = false;
  transitionTime = 0.0;
  // The level's own settings are stored before the parts are checked, so a refused level can still
  // have changed them.
  root.getIntAttribute("timelimit", &timeLimit);
  root.getIntAttribute("victorytype", &victoryType);
  root.getIntAttribute("numspecialentities", &numSpecialEntities);
  root.getIntAttribute("goldtime", &goldTime);
  root.getIntAttribute("silvertime", &silverTime);
  root.getIntAttribute("bronzetime", &bronzeTime);
  root.getStringAttribute("smallfailstring", &smallFailString);
  root.getStringAttribute("tipscriptfunction", &tipScriptFunction);
  root.getStringAttribute("comicstartfunction", &comicStartFunction);
  root.getStringAttribute("comicendfunction", &comicEndFunction);
  root.getStringAttribute("levelmusicscript", &levelMusicScript);

  // Every part is checked before any is loaded: a refused level costs
  // nothing.
  struct PartEntry {
    std::string name;
    double metersPerPixel = 100.0;
    Point position;
    int triggerArea = 0;
    // A negative count means no special count is set, which makes the trigger area matter in the
    // check below.
    int triggerSpecial = -1;
    bool gooToStart = false;
  };
  std::vector<PartEntry> entries;
  // The element remembers its place among its children, so it is rewound before the loop and on
  // every way out.
  root.resetChildIterator();
  for (XmlElement child = root.nextChildNamed("level"); child.isValid();
       child = root.nextChildNamed("level")) {
    PartEntry entry;
    child.getStringAttribute("name", &entry.name);
    child.getDoubleAttribute("meterperpix", &entry.metersPerPixel);
    child.getDoubleAttribute("posx", &entry.position.x);
    child.getDoubleAttribute("posy", &entry.position.y);
    // (An absent area reads 0, as the file format has it.)
    std::string areaText;
    // A false result means the attribute was found, hence the negation.
    const bool areaGiven = !child.getStringAttribute("triggerarea", &areaText);
    const bool areaUsable = !areaGiven || readTriggerArea(areaText, &entry.triggerArea);
    child.getIntAttribute("triggerspecial", &entry.triggerSpecial);
    child.getBoolAttribute("gootostart", &entry.gooToStart);
    // Skipping comes before the other checks, so a badly named part neither counts towards
    // kMaxParts nor gets the level refused.
    if (!isPlainPartName(entry.name)) {
      KEngine::log("Multi-level: part name \"%s\" is not a plain name; part skipped",
                   entry.name.c_str());
      continue;
    }
    // Tested before the entry is added: 32 parts pass, and a 33rd refuses the whole level.
    if (entries.size() >= static_cast<size_t>(kMaxParts)) {
      KEngine::log("Multi-level: more than %d parts; level refused", kMaxParts);
      root.resetChildIterator();
      return;
    }
    // Without a special count the goo's area moves play on: an area of 0
    // or less given would win at once, and so would one that is no number.
    if (areaGiven && entry.triggerSpecial < 0 && (!areaUsable || entry.triggerArea <= 0)) {
      KEngine::log("Multi-level: part %s has the trigger area %.64s; level refused",
                   entry.name.c_str(), areaText.c_str());
      root.resetChildIterator();
      return;
    }
    // Reached with unusable text only when a special count is set; the area then stays 0 and the
    // text is just logged.
    if (!areaUsable)
      XmlValues::logUnusableNumber(child.getName(), "triggerarea", areaText.c_str());
    entries.push_back(entry);
  }
  root.resetChildIterator();

  const std::string folder = getLevelsFolder();
  // The level's share of records, taken part by part.
  int recordsLeft = Layer::kMaxRecordsPerLevel;
  for (const PartEntry &entry : entries) {
    std::unique_ptr<Level> part(new Level());
    std::unique_ptr<ElementEngine> engine(new ElementEngine(owner));
    // Set before the engine is moved into the part, since the local pointer is empty afterwards.
    // Engine, folder and budget must all be in place before load.
    engine->setRawLoad(rawLoad);
    part->setElementEngine(std::move(engine));
    part->setLevelsFolder(folder);
    part->setRecordBudget(recordsLeft);
    part->load(entry.name, rawLoad);
    // One refused part discards those already loaded too, and currentPart stays -1.
    if (part->isRefused()) {
      // The part said why.
      parts.clear();
      return;
    }
    recordsLeft -= part->getRecordCount();
    // The multi-level file has the last word on these.
    part->setMetersPerPixel(entry.metersPerPixel);
    part->setPartPosition(entry.position);
    part->setTriggerArea(entry.triggerArea);
    part->setTriggerSpecial(entry.triggerSpecial);
    part->setGooToStart(entry.gooToStart);
    part->setBackgroundColour(partTables().levelNameToColour(entry.name));
    part->setSpecialListFlags(partTables().levelInSpecialList(entry.name),
                              partTables().levelIsSpecialSingle(entry.name));
    parts.push_back(std::move(part));
  }
  if (!parts.empty())
    currentPart = 0;
}

// Out-of-range indexes give null, which getCurrentPart relies on without parts (-1) and
// getPreviousPart on the first part (-1).
Level *MultiLevel::getPart(int index) const {
  if (index < 0 || index >= getNumParts())
    return nullptr;
  return parts[static_cast<size_t>(index)].get();
}

int MultiLevel::findPartIndex(const std::string &partName) const {
  for (int i = 0; i < getNumParts(); ++i) {
    if (parts[static_cast<size_t>(i)]->getName() == partName)
      return i;
  }
  return -1;
}

void MultiLevel::advanceToNextPart() {
  if (!hasNextPart())
    return;
  // The index moves at once, so during the transition the current part is already the new one and
  // the previous part is the one being left.
  ++currentPart;
  transitioning = true;
  transitionTime = 0.0;
}

void MultiLevel::updateTransition() {
  if (!transitioning)
    return;
  transitionTime += g_gameStep;
  if (transitionTime > transitionDuration)
    transitioning = false;
}

// The last tick overshoots the duration, so 0.52 of 0.5 is cut to 1. The time is not reset when a
// transition ends: one ended early at 0.2 keeps reporting 0.4 until the next advance or load.
double MultiLevel::getTransitionProgress() const {
  return std::min(1.0, std::max(0.0, transitionTime / transitionDuration));
}

// A part at 10 metres per pixel against one at 20 gives 0.5, so 100 pixels in part i cover 50 in
// part j.
double MultiLevel::lengthRatio(int i, int j) const {
  const Level *a = getPart(i);
  const Level *b = getPart(j);
  if (!a || !b)
    return 1.0;
  return a->getMetersPerPixel() / b->getMetersPerPixel();
}

double MultiLevel::convertArea(double area, int i, int j) const {
  double r = lengthRatio(i, j);
  // Areas scale by the square of the ratio: at 0.5, an area of 400 becomes 100.
  return area * r * r;
}

double MultiLevel::previousRatio() const {
  // 0 cannot be a real ratio, since scales are kept positive, so it marks a missing part.
  // lengthRatio's 1 would not do: the position conversions must also know to leave out the offset.
  if (!getPreviousPart() || !getCurrentPart())
    return 0.0;
  return lengthRatio(currentPart - 1, currentPart);
}

double MultiLevel::lengthFromPreviousPart(double length) const {
  double r = previousRatio();
  return r == 0.0 ? length : length * r;
}

double MultiLevel::lengthToPreviousPart(double length) const {
  double r = previousRatio();
  return r == 0.0 ? length : length / r;
}

Point MultiLevel::positionFromPreviousPart(const Point &p) const {
  double r = previousRatio();
  if (r == 0.0)
    return p;
  // Scaled first, then shifted, so the offset is in the current part's pixels. With ratio 0.5 and
  // offset (100, 50), the point (40, 20) becomes (120, 60).
  Point offset = getPreviousPart()->getPartPosition();
  return Point(p.x * r + offset.x, p.y * r + offset.y);
}

Point MultiLevel::positionToPreviousPart(const Point &p) const {
  double r = previousRatio();
  if (r == 0.0)
    return p;
  // The exact reverse order: the offset comes off before the division, so (120, 60) returns to
  // (40, 20).
  Point offset = getPreviousPart()->getPartPosition();
  return Point((p.x - offset.x) / r, (p.y - offset.y) / r);
}
