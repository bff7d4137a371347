/*
 * Holds a list of checkpoints in memory and writes it to the active profile's XML file after a
 * delay. recordCheckpoint() and removeCheckpoint() change the list and start a countdown, update()
 * runs it down, and flush() does the write. find() locates a checkpoint by level name, game type,
 * player count and deadly setting together. load() replaces the list without writing it, so
 * flush() or saveAndUnload() has to come first, while the old profile is still active.
 */
#include "services/progress/MidLevelProgress.h"

#include "engine/src/generic/KEngine.h"
#include "gui/data/XmlDocument.h"
#include "gui/time/FrameTimer.h"
#include "services/profiles/Profiles.h"
#include "services/progress/LevelTypeNames.h"
#include "services/savefile/SaveFile.h"

#include <cmath>

namespace {

MidLevelProgress *g_instance = nullptr;

// The root name given here makes load() accept only "midlevelprogress" files, although
// readDocument() itself takes any root.
const SaveFile::Kind kKind{"checkpoint", "midlevelprogress"};

// Parts in the middle of a sequence that must be played through.
const char *const kExcludedParts[] = {"dinoegg1c", "dino7",     "egypt1g",
                                      "rome1c",    "future1za", "future1zb",
                                      "future1zm", "future1zn", "future1zo"};

// The part name is not part of the key, so reaching another part of the same level overwrites its
// checkpoint.
bool matches(const MidLevelCheckpoint &c, const std::string &name, int levelType, int numPlayers,
             bool deadly) {
  return c.levelType == levelType && c.numPlayers == numPlayers && c.deadly == deadly &&
         c.multiLevelName == name;
}

} // namespace

MidLevelProgress *MidLevelProgress::getInstance() {
  if (!g_instance)
    g_instance = new MidLevelProgress();
  return g_instance;
}

MidLevelProgress *MidLevelProgress::peekInstance() { return g_instance; }

void MidLevelProgress::destroyInstance() {
  if (!g_instance)
    return;
  // The pending write needs Profiles to exist still and to have an active profile.
  g_instance->saveAndUnload();
  delete g_instance;
  g_instance = nullptr;
}

bool MidLevelProgress::isExcludedPart(const std::string &partName) {
  for (const char *part : kExcludedParts)
    if (partName == part)
      return true;
  return false;
}

bool MidLevelProgress::isUsableTime(double seconds) {
  // Both ends are allowed: 0 and 7200 pass, 7200.5 does not. readDocument() applies the same
  // bounds, so the two must change together or recorded checkpoints could be dropped on reading.
  return std::isfinite(seconds) && seconds >= 0 && seconds <= kMaxLevelTime;
}

// The index holds only until the list changes. If a file brought in two checkpoints with the same
// key, the first one counts.
int MidLevelProgress::find(const std::string &multiLevelName, int levelType, int numPlayers,
                           bool deadly) const {
  for (size_t i = 0; i < checkpoints_.size(); ++i)
    if (matches(checkpoints_[i], multiLevelName, levelType, numPlayers, deadly))
      return static_cast<int>(i);
  return -1;
}

void MidLevelProgress::scheduleWrite() {
  // Each change restarts the full delay, so changes in quick succession share one write: with a
  // second change 3 seconds after the first, it comes 8 seconds after the first.
  countdown_ = kCheckpointDelay;
  savePending_ = true;
}

void MidLevelProgress::recordCheckpoint(const std::string &multiLevelName,
                                        const std::string &partName, int levelType, int numPlayers,
                                        bool deadly, double levelTime) {
  if (isExcludedPart(partName))
    return;
  // As at an excluded part, an earlier checkpoint of the level stays.
  if (!isUsableTime(levelTime)) {
    KEngine::log("Checkpoint of %s at level time %g not kept", multiLevelName.c_str(), levelTime);
    return;
  }
  int index = find(multiLevelName, levelType, numPlayers, deadly);
  if (index < 0) {
    checkpoints_.emplace_back();
    index = static_cast<int>(checkpoints_.size()) - 1;
  }
  // Taken only after emplace_back(), which may move the elements and would leave an earlier
  // reference dangling.
  MidLevelCheckpoint &c = checkpoints_[index];
  c.multiLevelName = multiLevelName;
  c.levelType = levelType;
  c.numPlayers = numPlayers;
  c.deadly = deadly;
  c.levelName = partName;
  c.levelTime = levelTime;
  scheduleWrite();
}

bool MidLevelProgress::hasCheckpoint(const std::string &multiLevelName, int levelType,
                                     int numPlayers, bool deadly) const {
  return find(multiLevelName, levelType, numPlayers, deadly) >= 0;
}

void MidLevelProgress::getCheckpoint(const std::string &multiLevelName, int levelType,
                                     int numPlayers, bool deadly, std::string *levelName,
                                     double *levelTime) const {
  const int index = find(multiLevelName, levelType, numPlayers, deadly);
  if (index < 0)
    return;
  // Either output may be null when the caller wants just the other.
  if (levelName)
    *levelName = checkpoints_[index].levelName;
  if (levelTime)
    *levelTime = checkpoints_[index].levelTime;
}

void MidLevelProgress::removeCheckpoint(const std::string &multiLevelName, int levelType,
                                        int numPlayers, bool deadly) {
  const int index = find(multiLevelName, levelType, numPlayers, deadly);
  // Nothing removed means nothing to write, so no countdown starts.
  if (index < 0)
    return;
  checkpoints_.erase(checkpoints_.begin() + index);
  scheduleWrite();
}

void MidLevelProgress::update() {
  if (!savePending_)
    return;
  // Counts game time, not calls: at a step of 0.5 the delay of 5.0 is used up on the tenth call.
  countdown_ -= g_gameStep;
  if (countdown_ <= 0)
    flush();
}

void MidLevelProgress::flush() {
  if (!savePending_)
    return;
  write();
  // Cleared after one attempt, whatever its outcome; the next change schedules a new write.
  savePending_ = false;
}

void MidLevelProgress::write() {
  // The profile active now decides the file, not the name once given to load(). Without an active
  // profile nothing is written.
  Profiles *profiles = Profiles::peekInstance();
  if (profiles && profiles->hasActiveProfile())
    saveAs(profiles->getCheckpointFileBase(profiles->getActiveName()));
}

// --- file --------------------------------------------------------------------

bool MidLevelProgress::readDocument(const XmlDocument &document,
                                    std::vector<MidLevelCheckpoint> *out, SaveFile::Values *read) {
  XmlElement root = document.getRootElement();
  if (!root.isValid())
    return false;
  SaveFile::Values unused;
  SaveFile::Values &values = read ? *read : unused;
  for (XmlElement e = root.nextChildNamed("midlevel"); e.isValid();
       e = root.nextChildNamed("midlevel")) {
    // Made anew for each element, so an absent attribute gives the default and not the previous
    // checkpoint's value.
    MidLevelCheckpoint c;
    // Continued from any other time, the level's result would leave out
    // (or add) the time played before the checkpoint: it is dropped.
    if (!values.readNeededDouble(e, "leveltime", &c.levelTime, 0, kMaxLevelTime))
      continue;
    std::string type;
    e.getStringAttribute("multilevelname", &c.multiLevelName);
    e.getStringAttribute("leveltype", &type);
    values.readInt(e, "numplayers", &c.numPlayers);
    e.getBoolAttribute("deadly", &c.deadly);
    e.getStringAttribute("levelname", &c.levelName);
    c.levelType = levelTypeFromName(type);
    out->push_back(std::move(c));
  }
  return true;
}

void MidLevelProgress::fillDocument(XmlDocument &document,
                                    const std::vector<MidLevelCheckpoint> &list) {
  XmlElement root("midlevelprogress");
  for (const MidLevelCheckpoint &c : list) {
    XmlElement e("midlevel");
    e.setStringAttribute("multilevelname", c.multiLevelName);
    e.setStringAttribute("leveltype", levelTypeName(c.levelType));
    e.setIntAttribute("numplayers", c.numPlayers);
    e.setBoolAttribute("deadly", c.deadly);
    e.setStringAttribute("levelname", c.levelName);
    e.setDoubleAttribute("leveltime", c.levelTime);
    root.addChild(e);
  }
  document.setRootElement(root);
}

void MidLevelProgress::load(const std::string &profileName) {
  // Needed because readDocument() appends to the list it is given.
  checkpoints_.clear();
  // A pending write belonged to the old list and is given up here; left set, it would write the
  // new list instead.
  savePending_ = false;
  if (!profileName.empty()) {
    const std::string path =
        SaveFile::userPath(Profiles::getInstance()->getCheckpointFileBase(profileName));
    SaveFile::read(path, kKind, [this](const XmlDocument &document, SaveFile::Values &values) {
      readDocument(document, &checkpoints_, &values);
    });
  }
  // Set even for an empty profile name or an unusable file: an empty list counts as loaded, and
  // saveAndUnload() does nothing without this flag.
  loaded_ = true;
}

void MidLevelProgress::saveAndUnload() {
  if (!loaded_)
    return;
  // Comes before the clear, since the write takes its data from checkpoints_.
  flush();
  checkpoints_.clear();
  loaded_ = false;
}

// Leaves savePending_ alone, so a pending change still goes to the active profile's file later.
// The result is also false when the user folder may not be written to.
bool MidLevelProgress::saveAs(const std::string &base) {
  XmlDocument document;
  fillDocument(document, checkpoints_);
  return SaveFile::write(SaveFile::userPath(base), kKind.what, document);
}
