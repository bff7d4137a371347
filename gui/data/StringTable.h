#pragma once
// Every text the player reads, by key, from "strings.xml" in the assets
// folder: a spreadsheet saved as XML, one Row per key, the key in the first
// Cell's Data and the text in the second.
//
// Loading rewrites each text ("<br>" -> line feed, U+2026 -> "..."). A row
// whose key ends in "_kan" is a variant that replaces its base key's text
// wherever it stands; among plain rows the first of a key wins.
#include <map>
#include <set>
#include <string>
#include <vector>

class XmlDocument;

class StringTable {
public:
  // Created and loaded on first use; installs itself as the text lookup of
  // the utilities (HGUI::setStringLookup).
  static StringTable *getInstance();
  static void destroy();
  // The file getInstance reads.
  static std::string defaultFilePath();

  // A table read from the given file (empty when it does not load).
  explicit StringTable(std::string path);

  // Empties the table and reads the file again.
  void reload();
  // Replaces the table with the rows of a parsed document.
  void load(const XmlDocument &doc);

  // The key's text with its placeholders "%1%".."%5%" filled by a1..a5, in
  // that order, stopping at the first one the text lacks. A missing key
  // gives "#####" and one debug-log line (once per key, not per call) for
  // the first kMaxReportedMissing keys or kMaxReportedBytes of them; one
  // more line says that further missing keys go unlogged.
  std::string getString(const std::string &key, const std::string &a1 = std::string(),
                        const std::string &a2 = std::string(),
                        const std::string &a3 = std::string(),
                        const std::string &a4 = std::string(),
                        const std::string &a5 = std::string()) const;
  bool contains(const std::string &key) const;

  static constexpr size_t kMaxReportedMissing = 100;
  static constexpr size_t kMaxReportedBytes = 16384;
  // Every text (not the keys), in key order: the fonts pre-render each
  // character these need.
  std::vector<std::string> getAllStrings() const;
  size_t size() const { return table_.size(); }
  // Differs after every load, across tables too: what was worked out from
  // the texts is still good while it is the same.
  unsigned long getRevision() const { return revision_; }

private:
  // Over either reader's elements (XmlElement, PlainXmlElement).
  template <typename Element> void loadRows(Element root);
  void reportMissing(const std::string &key) const;

  std::string path_;
  std::map<std::string, std::string> table_;
  // Bounded: a script can ask for any number of keys of any text.
  mutable std::set<std::string> reportedMissing_;
  mutable size_t reportedBytes_ = 0;
  mutable bool reportingStopped_ = false;
  unsigned long revision_ = 0;
};
