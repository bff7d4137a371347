/*
 * Keeps the profile names with the active one, and carries the save data along when a profile is
 * selected, renamed or deleted. Level progress, checkpoints and eaten totals sit in three shared
 * stores, so their current data is saved and unloaded before another profile's is loaded. File
 * names derive from the profile name, which is why a rename has to move files. Renaming and
 * deleting write the list themselves; after adding or selecting, the caller must call writeXML.
 */
#include "services/profiles/Profiles.h"

#include "engine/src/generic/KEngine.h"
#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"
#include "services/lifetime/SingletonGate.h"
#include "gui/util/FileUtils.h"
#include "services/eaten/TotalEntitiesEaten.h"
#include "services/options/Options.h"
#include "services/progress/LevelProgress.h"
#include "services/progress/MidLevelProgress.h"
#include "services/savefile/SaveFile.h"

#include <algorithm>

namespace {

Profiles *g_instance = nullptr;

const SaveFile::Kind kKind{"profile list", "profiles"};

} // namespace

Profiles *Profiles::getInstance() {
  if (!g_instance && !SingletonGate::refuse("Profiles"))
    g_instance = new Profiles();
  return g_instance;
}

Profiles *Profiles::peekInstance() { return g_instance; }

void Profiles::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

Profiles::Profiles() {
  StringTable *strings = StringTable::getInstance();
  if (strings->contains("player1name"))
    defaultName_ = strings->getString("player1name");
  readXML();
  // readDocument already falls back to the first name, so this acts only when an empty name is
  // listed. With no list read, both stay empty and no profile is active.
  if (activeName_.empty() && !names_.empty())
    activeName_ = contains(defaultName_) ? defaultName_ : names_.front();
}

// --- the list file -----------------------------------------------------------

std::string Profiles::installKey() { return Options::getInstance()->getInstallKey(); }

std::string Profiles::getProfileListPath() const {
  return SaveFile::userPath(installKey() + "p123");
}

// Collects into a local list and fills the outputs at the end, so a document without a root leaves
// both untouched.
bool Profiles::readDocument(const XmlDocument &document, std::vector<std::string> *names,
                            std::string *active) {
  XmlElement root = document.getRootElement();
  if (!root.isValid())
    return false;
  std::vector<std::string> read;
  for (XmlElement e = root.nextChild(); e.isValid(); e = root.nextChild()) {
    std::string name;
    e.getStringAttribute("name", &name);
    if (static_cast<int>(read.size()) < kMaxProfiles)
      read.push_back(name);
    else
      KEngine::log("Profile list holds more than %d profiles; \"%s\" left out", kMaxProfiles,
                   name.c_str());
  }
  std::string wanted;
  root.getStringAttribute("active", &wanted);
  // The active name is looked up among the kept names, before read is moved away. With eight
  // profiles listed and the eighth active, the eighth is left out and the first becomes active.
  if (std::find(read.begin(), read.end(), wanted) != read.end())
    *active = wanted;
  else
    *active = read.empty() ? std::string() : read.front();
  *names = std::move(read);
  return true;
}

void Profiles::fillDocument(XmlDocument &document, const std::vector<std::string> &names,
                            const std::string &active) {
  XmlElement root("profiles");
  root.setStringAttribute("active", active);
  for (const std::string &name : names) {
    XmlElement e("profile");
    e.setStringAttribute("name", name);
    root.addChild(e);
  }
  document.setRootElement(root);
}

void Profiles::readXML() {
  // Cleared first, so a file that cannot be read gives an empty list instead of the previous one.
  activeName_.clear();
  names_.clear();
  SaveFile::read(getProfileListPath(), kKind,
                 [this](const XmlDocument &document, SaveFile::Values &) {
                   readDocument(document, &names_, &activeName_);
                 });
}

bool Profiles::writeXML() const {
  XmlDocument document;
  fillDocument(document, names_, activeName_);
  return SaveFile::write(getProfileListPath(), kKind.what, document);
}

// --- the list ------------------------------------------------------------------

bool Profiles::contains(const std::string &name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

bool Profiles::addProfile(const std::string &name) {
  // A duplicate is refused because files are named after the profile name, so two equal entries
  // would share them.
  if (static_cast<int>(names_.size()) >= kMaxProfiles || contains(name))
    return false;
  names_.push_back(name);
  return true;
}

// Sets the name alone; unlike selectProfile it neither saves nor loads any store.
void Profiles::selectDefaultProfile() {
  if (contains(defaultName_))
    activeName_ = defaultName_;
  else if (!names_.empty())
    activeName_ = names_.front();
}

// --- operations on a profile and its files ---------------------------------------

void Profiles::saveAndUnloadStores(bool eatenFirst) {
  TotalEntitiesEaten *eaten = TotalEntitiesEaten::getInstance();
  MidLevelProgress *checkpoints = MidLevelProgress::getInstance();
  LevelProgress *progress = LevelProgress::getInstance();
  // Generic because the stores are three different types. One that holds no data is skipped, so
  // this can run with no active profile.
  auto unload = [](auto *store) {
    if (store->isLoaded())
      store->saveAndUnload();
  };
  if (eatenFirst) {
    unload(eaten);
    unload(checkpoints);
    unload(progress);
  } else {
    unload(progress);
    unload(checkpoints);
    unload(eaten);
  }
}

// Selecting the active profile again neither saves nor reloads. The name is not looked up in the
// list, so the caller must pass a listed one.
void Profiles::selectProfile(const std::string &name) {
  if (name == activeName_)
    return;
  saveAndUnloadStores(false);
  activeName_ = name;
  LevelProgress::getInstance()->load(name);
  MidLevelProgress::getInstance()->load(name);
  TotalEntitiesEaten::getInstance()->load(name, std::string());
}

// Moves data by saving the loaded stores under the new file names, then writes the list, then
// removes the old files. Stopping before the list is written leaves the old name listed with its
// old files still present.
void Profiles::renameProfile(const std::string &oldName, const std::string &newName) {
  if (oldName == newName)
    return;
  LevelProgress *progress = LevelProgress::getInstance();
  MidLevelProgress *checkpoints = MidLevelProgress::getInstance();
  TotalEntitiesEaten *eaten = TotalEntitiesEaten::getInstance();
  const bool wasActive = oldName == activeName_;
  // A profile that is not active has to be loaded before it can be saved under another name; the
  // active profile's data is saved first to make room.
  if (!wasActive) {
    saveAndUnloadStores(true);
    eaten->load(oldName, std::string());
    checkpoints->load(oldName);
    progress->load(oldName);
  }
  activeName_ = newName;
  // A store that is not loaded counts as not moved, so its old file is kept below and the log
  // notes it.
  const bool eatenMoved = eaten->isLoaded() && eaten->saveAs(getEatenFileBase(newName));
  const bool checkpointsMoved =
      checkpoints->isLoaded() && checkpoints->saveAs(getCheckpointFileBase(newName));
  const bool progressMoved = progress->isLoaded() && progress->saveAs(getProgressFileBase(newName));
  // Replacing in place keeps the profile's position in the list.
  std::replace(names_.begin(), names_.end(), oldName, newName);
  writeXML();
  // An old file goes only once its data is safely under the new name.
  if (eatenMoved)
    SaveFile::remove(SaveFile::userPath(getEatenFileBase(oldName)));
  if (checkpointsMoved)
    SaveFile::remove(SaveFile::userPath(getCheckpointFileBase(oldName)));
  if (progressMoved)
    SaveFile::remove(SaveFile::userPath(getProgressFileBase(oldName)));
  if (!eatenMoved || !checkpointsMoved || !progressMoved)
    KEngine::log("Profile \"%s\" renamed to \"%s\"; files not written under the new name were kept",
                 oldName.c_str(), newName.c_str());
}

void Profiles::deleteProfile(const std::string &name) {
  // The stores let go of the data before its files are removed; one left loaded could write a
  // deleted file again at a later save.
  if (name == activeName_) {
    saveAndUnloadStores(false);
    activeName_.clear();
  }
  names_.erase(std::remove(names_.begin(), names_.end(), name), names_.end());
  // The list is written before the files go, so an interruption leaves unused files behind, not a
  // listed profile without its data.
  writeXML();
  SaveFile::remove(SaveFile::userPath(getEatenFileBase(name)));
  SaveFile::remove(SaveFile::userPath(getProgressFileBase(name)));
  SaveFile::remove(SaveFile::userPath(getCheckpointFileBase(name)));
}

bool Profiles::hasSaveFiles(const std::string &name) const {
  // The listing holds full file names, whereas the base functions leave out the extension.
  const std::string eatenFile = getEatenFileBase(name) + ".xml";
  const std::string progressFile = getProgressFileBase(name) + ".xml";
  bool hasEaten = false, hasProgress = false;
  Options *options = Options::getInstance();
  // The listing and its cursor belong to Options and are shared, so this call ends any other walk
  // in progress and leaves the cursor at the end.
  options->rewindUserFiles();
  while (options->hasNextUserFile()) {
    const std::string file = options->nextUserFile();
    // Each flag stays true once set, because the two files turn up in different rounds.
    hasEaten = hasEaten || file == eatenFile;
    hasProgress = hasProgress || file == progressFile;
  }
  return hasEaten && hasProgress;
}

// --- file names ------------------------------------------------------------------

std::string Profiles::getFileKey(const std::string &name) {
  // The key depends on the name alone, so the same name leads to the same files at every start.
  // Changing the digit count would leave existing files unfound.
  return djb2FileKey(name, kFileKeyDigits);
}

std::string Profiles::getProgressFileBase(const std::string &name) const {
  // The install key has to come first: the listing that hasSaveFiles searches holds only names
  // starting with it.
  return installKey() + getFileKey(name) + "pr";
}

std::string Profiles::getCheckpointFileBase(const std::string &name) const {
  return installKey() + getFileKey(name) + "ml";
}

std::string Profiles::getEatenFileBase(const std::string &name) const {
  return installKey() + getFileKey(name) + "ea";
}
