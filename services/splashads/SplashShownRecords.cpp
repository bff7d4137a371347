/*
 * Keeps a small list of advert names with their counts, in the order they were first noted, and
 * moves it to and from XML. load replaces the list, markShown and noteNotChosen change it in
 * memory, and nothing reaches the disk until save is called. Each of the three changes ends in
 * trim, which holds the size limit.
 */
#include "services/splashads/SplashShownRecords.h"
#include "services/savefile/SaveFile.h"
#include "services/savefile/UserFolderLock.h"

#include "gui/data/XmlDocument.h"

#include <algorithm>
#include <climits>

namespace {
const SaveFile::Kind kKind{"shown adverts", "splashesshown"};
} // namespace

void SplashShownRecords::load(const std::string &path) {
  records_.clear();
  // The list was cleared first and readDocument fills it only on success, so a file that cannot be
  // used leaves it empty.
  SaveFile::read(path, kKind, [this](const XmlDocument &doc, SaveFile::Values &values) {
    readDocument(doc, &records_, &values);
  });
  trim();
}

bool SplashShownRecords::readDocument(const XmlDocument &doc, std::vector<SplashShownRecord> *out,
                                      SaveFile::Values *read) {
  XmlElement root = doc.getRootElement();
  if (!root.isValid())
    return false;
  // Takes the notes on bad counts when the caller passed null, so both cases read the same way.
  SaveFile::Values unused;
  SaveFile::Values &values = read ? *read : unused;
  std::vector<SplashShownRecord> records;
  for (XmlElement e = root.nextChildNamed("splashshown"); e.isValid();
       e = root.nextChildNamed("splashshown")) {
    SplashShownRecord r;
    e.getStringAttribute("name", &r.name);
    values.readInt(e, "timesshown", &r.timesshown);
    values.readInt(e, "runssincelastshown", &r.runssincelastshown);
    records.push_back(r);
  }
  *out = std::move(records);
  return true;
}

// Writes the records in list order, which trim relies on after the next load to find the oldest.
void SplashShownRecords::fillDocument(XmlDocument &doc, const std::vector<SplashShownRecord> &records) {
  XmlElement root("splashesshown");
  for (const SplashShownRecord &r : records) {
    XmlElement e("splashshown");
    e.setStringAttribute("name", r.name);
    e.setIntAttribute("timesshown", r.timesshown);
    e.setIntAttribute("runssincelastshown", r.runssincelastshown);
    root.addChild(e);
  }
  doc.setRootElement(root);
}

bool SplashShownRecords::save(const std::string &path) const {
  // Another running copy owns the user folder.
  if (!UserFolderLock::mayWrite())
    return false;
  XmlDocument doc;
  fillDocument(doc, records_);
  // A failed write is not reported: the records only pace the adverts.
  return SaveFile::replace(path, doc.toText());
}

const SplashShownRecord *SplashShownRecords::find(const std::string &name) const {
  for (const SplashShownRecord &r : records_)
    if (r.name == name)
      return &r;
  return nullptr;
}

// The cast is sound because this object is not const here. The pointer holds only until records_
// grows or is trimmed.
SplashShownRecord *SplashShownRecords::findMutable(const std::string &name) {
  return const_cast<SplashShownRecord *>(find(name));
}

// Counts from a damaged file may sit at the ends of the int range.
static int plusOne(int n) { return n < INT_MAX ? n + 1 : n; }

void SplashShownRecords::markShown(const std::string &name) {
  if (SplashShownRecord *r = findMutable(name)) {
    r->timesshown = plusOne(r->timesshown);
    // Starts at 1, not 0, because the count is compared in the next run: showfrequency 1 then
    // allows the advert again at once, if showtimes does.
    r->runssincelastshown = 1;
  } else {
    records_.push_back({name, 1, 1});
  }
  trim();
}

void SplashShownRecords::noteNotChosen(const std::vector<std::string> &names) {
  std::vector<std::string> seen;
  for (const std::string &name : names) {
    // A name listed twice counts once; otherwise one run would take its count from 1 to 3.
    if (std::find(seen.begin(), seen.end(), name) != seen.end())
      continue;
    seen.push_back(name);
    if (SplashShownRecord *r = findMutable(name))
      r->runssincelastshown = plusOne(r->runssincelastshown);
    else
      records_.push_back({name, 0, 10000});
  }
  trim();
}

// New names join at the end and known ones keep their place, so age means first noted, not last
// shown. With 103 records the first three go. A dropped advert has no record and so counts as
// never shown. The size test also keeps the subtraction from reaching before the start.
void SplashShownRecords::trim() {
  if (records_.size() > kMaxRecords)
    records_.erase(records_.begin(), records_.end() - kMaxRecords);
}
