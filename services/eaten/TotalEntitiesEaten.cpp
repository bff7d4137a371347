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

const SaveFile::Kind kKind{"eaten totals", "eatenentities"};

} // namespace

void TotalEntitiesEaten::setCatalogue(const EatenCatalogue *catalogue) {
  g_catalogue = catalogue;
  // The gallery keeps its records for the run; they can only be made once
  // the catalogue is known.
  if (g_instance && g_instance->gallery_->getRecords().empty())
    g_instance->gallery_ = std::make_unique<EatenCounts>(catalogue);
}

const EatenCatalogue *TotalEntitiesEaten::getCatalogue() { return g_catalogue; }

TotalEntitiesEaten::TotalEntitiesEaten() : gallery_(std::make_unique<EatenCounts>(g_catalogue)) {}

TotalEntitiesEaten *TotalEntitiesEaten::getInstance() {
  if (!g_instance)
    g_instance = new TotalEntitiesEaten();
  return g_instance;
}

TotalEntitiesEaten *TotalEntitiesEaten::peekInstance() { return g_instance; }

void TotalEntitiesEaten::destroyInstance() {
  if (!g_instance)
    return;
  g_instance->saveAndUnload();
  delete g_instance;
  g_instance = nullptr;
}

void TotalEntitiesEaten::load(const std::string &profileName, const std::string &alternateBase) {
  live_ = std::make_unique<EatenCounts>(g_catalogue);
  loaded_ = true;
  std::string path;
  if (!profileName.empty())
    path = SaveFile::userPath(Profiles::getInstance()->getEatenFileBase(profileName));
  else if (!alternateBase.empty())
    path = SaveFile::userPath(alternateBase + "ea");
  else
    return;
  // Read whenever the file exists, whatever the partner files do.
  SaveFile::read(path, kKind, [this](const XmlDocument &document) {
    return readDocument(document, live_.get());
  });
  gallery_->copyCountsFrom(*live_);
}

bool TotalEntitiesEaten::writeFile(const std::string &base) {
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
  return writeFile(profiles->getEatenFileBase(profiles->getActiveName()));
}

bool TotalEntitiesEaten::saveAs(const std::string &base) { return writeFile(base); }

void TotalEntitiesEaten::saveAndUnload() {
  if (!loaded_)
    return;
  save();
  live_.reset();
  loaded_ = false;
}

void TotalEntitiesEaten::addEatenCounts(const EatenList &list) {
  if (!live_ || !g_catalogue)
    return;
  for (int i = 0; i < list.size(); ++i) {
    const EatenCount *eaten = list.get(i);
    std::string name;
    int templateIndex = -1;
    if (!g_catalogue->getEntry(eaten->eatenIndex, &name, &templateIndex))
      continue;
    // The template's own index decides which entry's name counts.
    if (templateIndex < 0 || templateIndex >= g_catalogue->size() ||
        !g_catalogue->getEntry(templateIndex, &name, nullptr))
      continue;
    EatenCount *total = live_->find(name);
    if (!total)
      continue;
    const int64_t sum = static_cast<int64_t>(total->count) + eaten->count;
    total->count = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
  }
}

void TotalEntitiesEaten::copyToGalleryView() {
  if (live_)
    gallery_->copyCountsFrom(*live_);
}

int64_t TotalEntitiesEaten::getTotal() const { return live_ ? live_->getTotal() : 0; }

bool TotalEntitiesEaten::readDocument(const XmlDocument &document, EatenCounts *counts) {
  XmlElement root = document.getRootElement();
  if (!root.isValid())
    return false;
  // Checked whole before the counts change.
  for (XmlElement e = root.nextChildNamed("eatenentity"); e.isValid();
       e = root.nextChildNamed("eatenentity"))
    if (!SaveFile::numbersUsable(e, {"num"}))
      return false;
  root.resetChildIterator();
  counts->clearCounts();
  for (XmlElement e = root.nextChildNamed("eatenentity"); e.isValid();
       e = root.nextChildNamed("eatenentity")) {
    std::string name;
    if (e.getStringAttribute("name", &name))
      continue;
    int num = 0;
    e.getIntAttribute("num", &num);
    if (EatenCount *record = counts->find(name))
      record->count = num < 0 ? 0 : num;
  }
  return true;
}

void TotalEntitiesEaten::fillDocument(XmlDocument &document, const EatenCounts &counts,
                                      const EatenCatalogue *catalogue) {
  XmlElement root("eatenentities");
  for (const auto &record : counts.getRecords()) {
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
