/*
 * Turns the rows of a spreadsheet saved as XML into a sorted map and answers look-ups from it.
 * Both reload, with the root that readXmlFile hands over, and load, with a parsed document, end in
 * loadRows, which fills the map. getString works on a copy of the stored text and passes missing
 * keys to reportMissing, whose record reload resets but load keeps.
 */
#include "gui/data/StringTable.h"

#include "gui/app/AppFolders.h"
#include "gui/app/DebugFile.h"
#include "gui/util/TextUtils.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"

namespace {

StringTable *g_instance = nullptr;

std::string lookUp(const std::string &key, const std::string &arg1) {
  return StringTable::getInstance()->getString(key, arg1);
}

// The text of the element's first Data child; empty when there is none.
template <typename Element> std::string dataText(Element &cell) {
  if (!cell.isValid())
    return std::string();
  // This moves the cell's own cursor, so a second call on the same cell would start after its
  // first Data.
  Element data = cell.nextChildNamed("Data");
  return data.isValid() ? data.getText() : std::string();
}

const std::string kVariant = "_kan";
// Made once, not for every row.
const std::string kBreakTag = "<br>", kLineFeed = "\n";
const std::string kEllipsis = "\xE2\x80\xA6", kThreeDots = "...";

unsigned long g_revisions = 0;

} // namespace

StringTable *StringTable::getInstance() {
  if (!g_instance) {
    g_instance = new StringTable(defaultFilePath());
    HGUI::setStringLookup(&lookUp);
  }
  return g_instance;
}

std::string StringTable::defaultFilePath() { return AppFolders::getInstance()->getAssetsFolder() + "strings.xml"; }

void StringTable::destroy() {
  // Unhooked first: a later call of lookUp would go through getInstance and create the table
  // again.
  if (g_instance)
    HGUI::setStringLookup(nullptr);
  delete g_instance;
  g_instance = nullptr;
}

StringTable::StringTable(std::string path) : path_(std::move(path)) { reload(); }

void StringTable::reload() {
  // Cleared here as well as in loadRows, which is not called when the file is missing or
  // malformed; old texts would otherwise stay.
  table_.clear();
  revision_ = ++g_revisions;
  reportedMissing_.clear();
  reportedBytes_ = 0;
  reportingStopped_ = false;
  readXmlFile(path_, [this](auto root) { loadRows(root); });
}

void StringTable::load(const XmlDocument &doc) { loadRows(doc.getRootElement()); }

template <typename Element> void StringTable::loadRows(Element root) {
  table_.clear();
  revision_ = ++g_revisions;
  if (!root.isValid())
    return;
  Element sheet = root.nextChildNamed("Worksheet");
  if (!sheet.isValid())
    return;
  Element rows = sheet.nextChildNamed("Table");
  if (!rows.isValid())
    return;
  for (Element row = rows.nextChildNamed("Row"); row.isValid(); row = rows.nextChildNamed("Row")) {
    Element keyCell = row.nextChildNamed("Cell");
    std::string key = dataText(keyCell);
    std::string value;
    if (keyCell.isValid()) {
      // The row's cursor stands on the first Cell, so this yields the second. Without one the
      // value is empty, and the key is still stored.
      Element valueCell = row.nextChildNamed("Cell");
      value = dataText(valueCell);
    }
    if (key.empty())
      continue;
    replaceAll(value, kBreakTag, kLineFeed);
    replaceAll(value, kEllipsis, kThreeDots);

    // The size test must come first: for a three-letter key 3 - 4 wraps round to npos, which is
    // also what find returns, and the key would pass as a variant. "title_kan" is found at 5 = 9 -
    // 4, giving "title".
    if (key.size() >= kVariant.size() && key.find(kVariant) == key.size() - kVariant.size()) {
      std::string base = key.substr(0, key.size() - kVariant.size());
      if (!base.empty())
        table_[base] = std::move(value);
    } else {
      // Keeps an earlier row of the same key. The file lists its keys in
      // order, so the end is where each goes.
      table_.emplace_hint(table_.end(), std::move(key), std::move(value));
    }
  }
}

std::string StringTable::getString(const std::string &key, const std::string &a1,
                                   const std::string &a2, const std::string &a3,
                                   const std::string &a4, const std::string &a5) const {
  auto it = table_.find(key);
  if (it == table_.end()) {
    reportMissing(key);
    return "#####";
  }
  std::string text = it->second;
  const std::string *args[] = {&a1, &a2, &a3, &a4, &a5};
  // Each number is replaced once, at its first occurrence: "%1% of %2%" with "3" and "8" becomes
  // "3 of 8". An argument left out fills its placeholder with nothing.
  for (int i = 0; i < 5; ++i) {
    const std::string placeholder = "%" + std::to_string(i + 1) + "%";
    std::string::size_type at = text.find(placeholder);
    if (at == std::string::npos)
      break;
    text.replace(at, placeholder.size(), *args[i]);
  }
  return text;
}

void StringTable::reportMissing(const std::string &key) const {
  // Screens read some keys every tick: one line per key is enough.
  if (reportingStopped_ || reportedMissing_.count(key))
    return;
  // Checked before the key is stored, so the set stays within both limits. A single key longer
  // than kMaxReportedBytes ends the reporting even if it is the first.
  if (reportedMissing_.size() >= kMaxReportedMissing ||
      reportedBytes_ + key.size() > kMaxReportedBytes) {
    reportingStopped_ = true;
    DebugFile::getInstance()->write("##### Further keys not found in string table are not logged.");
    return;
  }
  reportedMissing_.insert(key);
  reportedBytes_ += key.size();
  DebugFile::getInstance()->write("##### " + key + " not found in string table.");
}

bool StringTable::contains(const std::string &key) const { return table_.count(key) != 0; }

std::vector<std::string> StringTable::getAllStrings() const {
  std::vector<std::string> texts;
  texts.reserve(table_.size());
  for (const auto &entry : table_)
    texts.push_back(entry.second);
  return texts;
}
