/*
 * Loads, adds up and saves a profile's eaten counts, matching the names in a file to the catalogue
 * as late as possible. load only puts names and numbers into readCounts_ and raises unsettled_.
 * settle later builds live_ from the catalogue and fills those numbers in, so looking up, adding
 * and writing all call it first. After that addEatenCounts raises live_ alone; the gallery follows
 * on copyToGalleryView or when the next file load is settled.
 */
#include "services/eaten/TotalEntitiesEaten.h"

#include "engine/src/generic/KEngine.h"
#include "gui/data/XmlDocument.h"
#include "services/eaten/EatenCatalogue.h"
#include "services/profiles/Profiles.h"
#include "services/savefile/SaveFile.h"

#include <climits>

namespace {

TotalEntitiesEaten *g_instance = nullptr;
const EatenCatalogue *g_catalogue = nullptr;

// Older totals files may carry another root name.
const SaveFile::Kind kKind{"eaten totals", nullptr};

} // namespace

void TotalEntitiesEaten::setCatalogue(const EatenCatalogue *catalogue) {
  // A gallery that has records stays as it is under a new catalogue; an empty one is dropped here
  // and made again by the next settle.
  g_catalogue = catalogue;
  // The gallery keeps its records for the run; they can only be made once
  // the catalogue is known.
  if (g_instance && g_instance->gallery_ && g_instance->gallery_->getRecords().empty())
    g_instance->gallery_.reset();
}

const EatenCatalogue *TotalEntitiesEaten::getCatalogue() { return g_catalogue; }

TotalEntitiesEaten *TotalEntitiesEaten::getInstance() {
  if (!g_instance)
    g_instance = new TotalEntitiesEaten();
  return g_instance;
}

TotalEntitiesEaten *TotalEntitiesEaten::peekInstance() { return g_instance; }

void TotalEntitiesEaten::destroyInstance() {
  if (!g_instance)
    return;
  // The save finds its file through the active profile, so this must run while Profiles still has
  // one; otherwise the counts go unwritten.
  g_instance->saveAndUnload();
  delete g_instance;
  g_instance = nullptr;
}

void TotalEntitiesEaten::settle() const {
  // Made even when nothing was loaded, which is why getGalleryView can dereference it without a
  // check.
  if (!gallery_)
    gallery_ = std::make_unique<EatenCounts>(g_catalogue);
  if (!unsettled_)
    return;
  // Each load is settled once. The catalogue as it is at this moment decides which names are kept,
  // and names without a record are dropped with readCounts_.
  unsettled_ = false;
  live_ = std::make_unique<EatenCounts>(g_catalogue);
  // A name that occurs twice in the file keeps its later count: 3 and then 5 leaves 5.
  for (const auto &named : readCounts_)
    if (EatenCount *record = live_->find(named.first))
      record->count = named.second;
  readCounts_.clear();
  if (showLoaded_)
    gallery_->copyCountsFrom(*live_);
  showLoaded_ = false;
}

const EatenCounts &TotalEntitiesEaten::getGalleryView() const {
  settle();
  return *gallery_;
}

const EatenCounts *TotalEntitiesEaten::getCounts() const {
  settle();
  return live_.get();
}

void TotalEntitiesEaten::load(const std::string &profileName, const std::string &alternateBase) {
  // The counts held so far are discarded without a write, so they have to be saved before this
  // call if they matter.
  live_.reset();
  readCounts_.clear();
  unsettled_ = true;
  // Stays false when both names are empty: the counts then settle at zero and the gallery keeps
  // what it showed.
  showLoaded_ = false;
  loaded_ = true;
  std::string path;
  if (!profileName.empty())
    path = SaveFile::userPath(Profiles::getInstance()->getEatenFileBase(profileName));
  else if (!alternateBase.empty())
    path = SaveFile::userPath(alternateBase + "ea");
  else
    return;
  // The gallery shows what a file load gave, read or not.
  showLoaded_ = true;
  // Read whenever the file exists, whatever the partner files do.
  SaveFile::read(path, kKind, [this](const XmlDocument &document, SaveFile::Values &values) {
    readNamedCounts(document, &readCounts_, values);
  });
}

bool TotalEntitiesEaten::writeFile(const std::string &base) {
  // Settled before live_ is tested, so a save straight after a load still writes the counts that
  // were read.
  settle();
  if (!live_)
    return false;
  // Counts kept for no kinds at all would empty the file.
  if (!g_catalogue || g_catalogue->size() <= 0) {
    KEngine::log("No catalogue of eatable things: the eaten totals are not written");
    return false;
  }
  XmlDocument document;
  fillDocument(document, *live_, g_catalogue);
  return SaveFile::write(SaveFile::userPath(base), kKind.what, document);
}

bool TotalEntitiesEaten::save() {
  Profiles *profiles = Profiles::peekInstance();
  if (!profiles || !profiles->hasActiveProfile())
    return false;
  // The file belongs to the profile active now, not to the name given to load, so a save must come
  // before a switch of profile.
  return writeFile(profiles->getEatenFileBase(profiles->getActiveName()));
}

bool TotalEntitiesEaten::saveAs(const std::string &base) { return writeFile(base); }

void TotalEntitiesEaten::saveAndUnload() {
  if (!loaded_)
    return;
  save();
  live_.reset();
  readCounts_.clear();
  unsettled_ = false;
  showLoaded_ = false;
  loaded_ = false;
}

void TotalEntitiesEaten::addEatenCounts(const EatenList &list) {
  settle();
  if (!live_ || !g_catalogue)
    return;
  for (int i = 0; i < list.size(); ++i) {
    const EatenCount *eaten = list.get(i);
    std::string name;
    int templateIndex = -1;
    // If the list holds index 7 and entry 7 gives template index 3, the count goes to the name of
    // entry 3.
    if (!g_catalogue->getEntry(eaten->eatenIndex, &name, &templateIndex))
      continue;
    // The template's own index decides which entry's name counts.
    if (templateIndex < 0 || templateIndex >= g_catalogue->size() ||
        !g_catalogue->getEntry(templateIndex, &name, nullptr))
      continue;
    EatenCount *total = live_->find(name);
    if (!total)
      continue;
    // Added in 64 bits and then capped: 2147483640 plus 10 would be 2147483650 and is stored as
    // 2147483647.
    const int64_t sum = static_cast<int64_t>(total->count) + eaten->count;
    total->count = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
  }
}

void TotalEntitiesEaten::copyToGalleryView() {
  settle();
  if (live_)
    gallery_->copyCountsFrom(*live_);
}

int64_t TotalEntitiesEaten::getTotal() const {
  settle();
  return live_ ? live_->getTotal() : 0;
}

bool TotalEntitiesEaten::readNamedCounts(const XmlDocument &document, NamedCounts *counts,
                                         SaveFile::Values &values) {
  XmlElement root = document.getRootElement();
  if (!root.isValid())
    return false;
  counts->clear();
  // The root element carries the iteration, so the same call gives the first match and then each
  // following one.
  for (XmlElement e = root.nextChildNamed("eatenentity"); e.isValid();
       e = root.nextChildNamed("eatenentity")) {
    values.noteKnown();
    std::string name;
    if (e.getStringAttribute("name", &name))
      continue;
    // A count that is no number, or below 0, reads as 0.
    int num = 0;
    values.readInt(e, "num", &num, 0);
    counts->emplace_back(std::move(name), num);
  }
  return true;
}

bool TotalEntitiesEaten::readDocument(const XmlDocument &document, EatenCounts *counts,
                                      SaveFile::Values *values) {
  SaveFile::Values unused;
  NamedCounts named;
  if (!readNamedCounts(document, &named, values ? *values : unused))
    return false;
  // Cleared only once a root was found, so a document without one leaves counts untouched. Names
  // the file leaves out end at zero.
  counts->clearCounts();
  for (const auto &entry : named)
    if (EatenCount *record = counts->find(entry.first))
      record->count = entry.second;
  return true;
}

void TotalEntitiesEaten::fillDocument(XmlDocument &document, const EatenCounts &counts,
                                      const EatenCatalogue *catalogue) {
  XmlElement root("eatenentities");
  for (const auto &record : counts.getRecords()) {
    // The name written is the one the catalogue gives for the record's index, not the record's
    // key; a record whose index has no entry is left out.
    std::string name;
    if (!catalogue || !catalogue->getEntry(record.second->eatenIndex, &name, nullptr))
      continue;
    XmlElement e("eatenentity");
    e.setStringAttribute("name", name);
    e.setIntAttribute("num", record.second->count);
    root.addChild(e);
  }
  document.setRootElement(root);
}
