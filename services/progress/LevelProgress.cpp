/*
 * Keeps one profile's level results in memory and moves them to and from an XML file through
 * SaveFile. load() makes the record and fills it, recordResult() changes its entries, and save()
 * or saveAs() merges it and writes it out. Lookups go through findEntry(), which finds nothing
 * while no record is loaded. The medal counters are a separate snapshot that only countMedals()
 * changes, so call it again after loading or recording. save() picks the file by the profile
 * active at that moment, so it has to run before the active profile changes.
 */
#include "services/progress/LevelProgress.h"

#include "gui/cheats/Cheats.h"
#include "gui/data/XmlDocument.h"
#include "services/profiles/Profiles.h"
#include "services/progress/LevelTypeNames.h"
#include "services/savefile/SaveFile.h"
#include "world/levels/LevelDefinitions.h"

#include <cstdint>
#include <map>
#include <tuple>

namespace {

LevelProgress *g_instance = nullptr;

// The first text names the file in log lines; the second is the root element a file must have
// before SaveFile::read() passes it to the reader.
const SaveFile::Kind kKind{"level progress", "levelprogress"};

// The later of two entries of one level wins, so merging both takes each
// group's own U and T.
void mergePair(LevelProgressData *data, LevelProgressEntry *untimed, LevelProgressEntry *timed) {
  // A timed result alone is left as it is: a timed win does not create an untimed entry.
  if (!untimed)
    return;
  if (!timed) {
    if (untimed->completed) {
      // The copy keeps the time and version of the untimed win. An untimed entry not yet won adds
      // nothing.
      auto entry = std::make_unique<LevelProgressEntry>(*untimed);
      entry->levelType = 1;
      entry->completed = true;
      data->entries.push_back(std::move(entry));
    }
    return;
  }
  if (!untimed->completed && !timed->completed)
    return;
  untimed->completed = true;
  timed->completed = true;
  // The shorter time goes to both, along with the game version it was set in. Untimed 90000 and
  // timed 80000, with either one won, end as 80000 and the timed entry's version in both. Equal
  // times keep their own versions.
  if (untimed->timeMs < timed->timeMs) {
    timed->timeMs = untimed->timeMs;
    timed->gameVersion = untimed->gameVersion;
  } else if (timed->timeMs < untimed->timeMs) {
    untimed->timeMs = timed->timeMs;
    untimed->gameVersion = timed->gameVersion;
  }
}

} // namespace

LevelProgress *LevelProgress::getInstance() {
  if (!g_instance)
    g_instance = new LevelProgress();
  return g_instance;
}

LevelProgress *LevelProgress::peekInstance() { return g_instance; }

void LevelProgress::destroyInstance() {
  if (!g_instance)
    return;
  // save() looks for the active profile through Profiles::peekInstance(), so Profiles must still
  // exist here for the file to be written.
  g_instance->saveAndUnload();
  delete g_instance;
  g_instance = nullptr;
}

// --- results -----------------------------------------------------------------

void LevelProgress::recordResult(int levelType, const std::string &name, int numPlayers,
                                 bool deadly, bool completed, int timeMs) {
  Cheats *cheats = Cheats::peekInstance();
  // A missing Cheats object counts as no debug flag set, so the result is recorded.
  if (!data_ || (cheats && !cheats->noDebugFlagsSet()))
    return;
  LevelProgressEntry *entry = findEntry(levelType, name, numPlayers, deadly);
  if (!entry) {
    auto fresh = std::make_unique<LevelProgressEntry>();
    fresh->name = name;
    fresh->levelType = levelType;
    fresh->numPlayers = numPlayers;
    fresh->deadly = deadly;
    fresh->gameVersion = LevelProgressEntry::kCurrentVersion;
    // The raw pointer stays valid after the move below, since the vector takes over the object
    // itself.
    entry = fresh.get();
    data_->entries.push_back(std::move(fresh));
  }
  entry->completed = completed;
  // A fresh entry starts at kNoTime, so a first time under two hours is taken. After that only a
  // shorter one counts: 61000 after 60000 changes neither time nor version.
  if (timeMs < entry->timeMs) {
    entry->timeMs = timeMs;
    entry->gameVersion = LevelProgressEntry::kCurrentVersion;
  }
}

void LevelProgress::getResult(int levelType, const std::string &name, int numPlayers, bool deadly,
                              bool *completed, int *timeMs) const {
  const LevelProgressEntry *entry = findEntry(levelType, name, numPlayers, deadly);
  if (completed)
    *completed = entry && entry->completed;
  // An entry that exists but has no time yet gives kNoTime, not 0.
  if (timeMs)
    *timeMs = entry ? entry->timeMs : 0;
}

bool LevelProgress::isBonusUnlocked(int levelType, int numPlayers) const {
  // Reads the entry of just this game type, so an untimed win opens the timed bonus only once
  // mergeResults() has run, as it does on load and save.
  const LevelProgressEntry *entry = findEntry(levelType, "futurefull", numPlayers, false);
  return entry && entry->completed;
}

// The entry stays owned by data_. Merging leaves it in place, but load() and saveAndUnload() free
// it, so don't keep the pointer across them.
LevelProgressEntry *LevelProgress::findEntry(int levelType, const std::string &name, int numPlayers,
                                             bool deadly) const {
  if (!data_)
    return nullptr;
  for (const auto &entry : data_->entries)
    if (entry->levelType == levelType && entry->numPlayers == numPlayers &&
        entry->deadly == deadly && entry->name == name)
      return entry.get();
  return nullptr;
}

void LevelProgress::countMedals() {
  // Cleared before the check below, so without a record all counters read zero.
  for (int &count : counts_)
    count = 0;
  if (!data_)
    return;
  const LevelDefinitions *levels = LevelDefinitions::getInstance();
  for (const auto &entry : data_->entries) {
    if (entry->levelType != 1)
      continue;
    // The first four counters are for one player, the last four for any other player count.
    int *counts = entry->numPlayers == 1 ? counts_ : counts_ + 4;
    const int medal =
        levels->medalForLevel(entry->name, entry->numPlayers, entry->deadly, entry->timeMs);
    if (entry->completed)
      ++counts[0];
    // The medal tests overlap and rely on better medals having lower values: a gold time raises
    // all three medal counters, a silver time the first two.
    if (medal <= LevelDefinitions::Bronze)
      ++counts[1];
    if (medal <= LevelDefinitions::Silver)
      ++counts[2];
    if (medal == LevelDefinitions::Gold)
      ++counts[3];
  }
}

// --- merging -----------------------------------------------------------------

void LevelProgress::mergeResults(LevelProgressData *data) {
  // Groups in name order; within a name: deadly before not deadly, one
  // player (numplayers up to 1) before two.
  using Group = std::tuple<std::string, bool, bool>; // name, two players, not deadly
  // Collected first and merged afterwards, because mergePair() appends to the very vector looped
  // over here. The map's sort order also fixes the order in which new timed entries are added.
  std::map<Group, std::pair<LevelProgressEntry *, LevelProgressEntry *>> groups;
  for (const auto &entry : data->entries) {
    if (entry->levelType != 0 && entry->levelType != 1)
      continue;
    // A new group starts with two null pointers, so a side with no entry reaches mergePair() as
    // null.
    auto &pair = groups[Group(entry->name, entry->numPlayers > 1, !entry->deadly)];
    (entry->levelType == 0 ? pair.first : pair.second) = entry.get();
  }
  // Appending may move the vector's pointers, never the entries.
  for (auto &group : groups)
    mergePair(data, group.second.first, group.second.second);
}

// Mixes the time with the first character of the name. Saved files hold the results, so changing a
// constant or a shift here makes readDocument() reset times saved before.
int LevelProgress::computeCheck(int timeMs, const std::string &name) {
  // Going through signed char gives the same number on platforms where plain char is unsigned.
  const int first = name.empty() ? 0 : static_cast<signed char>(name[0]);
  // Unsigned arithmetic wraps on overflow, where a signed product would be undefined.
  uint32_t v = static_cast<uint32_t>(timeMs) * 2654435761u;
  v ^= static_cast<uint32_t>(first) * 40503u + 0x5bd1e995u;
  v = (v ^ (v >> 15)) * 2246822519u;
  return static_cast<int32_t>(v ^ (v >> 13));
}

// --- file --------------------------------------------------------------------

bool LevelProgress::readDocument(const XmlDocument &document, LevelProgressData *data,
                                 SaveFile::Values *read) {
  XmlElement root = document.getRootElement();
  if (!root.isValid() || root.getName() != "levelprogress")
    return false;
  SaveFile::Values unused;
  SaveFile::Values &values = read ? *read : unused;
  // Built apart and moved into data at the end, so old entries are replaced, not added to.
  LevelProgressData result;
  values.readInt(root, "highscoreprofileid", &result.highScoreProfileId);
  root.getStringAttribute("highscorename", &result.highScoreName);
  // root remembers its position among the children, so repeating the same call steps through the
  // levels.
  for (XmlElement level = root.nextChildNamed("level"); level.isValid();
       level = root.nextChildNamed("level")) {
    auto entry = std::make_unique<LevelProgressEntry>();
    std::string type;
    int check = 0;
    level.getStringAttribute("name", &entry->name);
    values.readInt(level, "gameversion", &entry->gameVersion);
    level.getStringAttribute("leveltype", &type);
    values.readInt(level, "numplayers", &entry->numPlayers);
    level.getBoolAttribute("deadly", &entry->deadly);
    level.getBoolAttribute("completed", &entry->completed);
    values.readInt(level, "time", &entry->timeMs);
    values.readInt(level, "tc", &check);
    entry->levelType = levelTypeFromName(type);
    // Needs the name and time read above. A mismatch resets only the time; the entry and its
    // completed flag stay. An absent "tc" leaves check at 0, which is compared like any other
    // value.
    if (check != computeCheck(entry->timeMs, entry->name))
      entry->timeMs = LevelProgressEntry::kNoTime;
    result.entries.push_back(std::move(entry));
  }
  *data = std::move(result);
  return true;
}

void LevelProgress::fillDocument(XmlDocument &document, const LevelProgressData &data) {
  XmlElement root("levelprogress");
  root.setIntAttribute("highscoreprofileid", data.highScoreProfileId);
  root.setStringAttribute("highscorename", data.highScoreName);
  for (const auto &entry : data.entries) {
    XmlElement level("level");
    level.setStringAttribute("name", entry->name);
    level.setIntAttribute("gameversion", entry->gameVersion);
    level.setStringAttribute("leveltype", levelTypeName(entry->levelType));
    level.setIntAttribute("numplayers", entry->numPlayers);
    level.setBoolAttribute("deadly", entry->deadly);
    level.setBoolAttribute("completed", entry->completed);
    level.setIntAttribute("time", entry->timeMs);
    level.setIntAttribute("tc", computeCheck(entry->timeMs, entry->name));
    root.addChild(level);
  }
  document.setRootElement(root);
}

void LevelProgress::load(const std::string &profileName) {
  // Any earlier record is freed here without being saved. An empty profile name leaves the new one
  // at its defaults, yet loaded.
  data_ = std::make_unique<LevelProgressData>();
  // The progress file is read whenever it exists: tying it to the eaten
  // file would let a missing partner wipe the results at the next save.
  if (profileName.empty())
    return;
  const std::string path =
      SaveFile::userPath(Profiles::getInstance()->getProgressFileBase(profileName));
  // If neither the file nor its backup can be used, the reader is not called and the defaults
  // stay.
  SaveFile::read(path, kKind, [this](const XmlDocument &document, SaveFile::Values &values) {
    readDocument(document, data_.get(), &values);
  });
  mergeResults(data_.get());
}

bool LevelProgress::writeFile(const std::string &base) {
  if (!data_)
    return false;
  // This changes the record in memory too, so lookups after a save see the merged results.
  mergeResults(data_.get());
  XmlDocument document;
  fillDocument(document, *data_);
  return SaveFile::write(SaveFile::userPath(base), kKind.what, document);
}

bool LevelProgress::save() {
  // peekInstance() avoids creating Profiles just to save, for instance during shutdown.
  Profiles *profiles = Profiles::peekInstance();
  if (!profiles || !profiles->hasActiveProfile())
    return false;
  return writeFile(profiles->getProgressFileBase(profiles->getActiveName()));
}

void LevelProgress::saveAndUnload() {
  if (!data_)
    return;
  // Has to come before the reset, as it writes from data_. The record is dropped whatever save()
  // returns.
  save();
  data_.reset();
}

bool LevelProgress::saveAs(const std::string &base) { return writeFile(base); }
