#pragma once
// Which adverts were shown how often, kept across runs in "splashads.xml":
//   <splashesshown><splashshown name=".." timesshown="1" runssincelastshown="1" /></splashesshown>
#include <string>
#include <vector>

class XmlDocument;
namespace SaveFile {
class Values;
}

struct SplashShownRecord {
  std::string name;
  int timesshown = 0;
  int runssincelastshown = 0;
};

class SplashShownRecords {
public:
  // At most this many records are kept; the oldest go first.
  static constexpr size_t kMaxRecords = 100;

  // Reads the file (its backup when it is damaged); a missing file, or a
  // damaged one without a good backup, gives no records.
  void load(const std::string &path);
  // Writes the file atomically, keeping the one before as its backup;
  // false when that failed.
  bool save(const std::string &path) const;

  // The records of a parsed file; false, with out untouched, when it has no
  // root. A count that is no number reads as 0, noted in values.
  static bool readDocument(const XmlDocument &doc, std::vector<SplashShownRecord> *out,
                           SaveFile::Values *values = nullptr);
  static void fillDocument(XmlDocument &doc, const std::vector<SplashShownRecord> &records);

  // The first record of that name, or none.
  const SplashShownRecord *find(const std::string &name) const;

  // The advert was shown this run: timesshown + 1, runssincelastshown 1.
  void markShown(const std::string &name);
  // Each distinct name passed over this run: runssincelastshown + 1; a name
  // never seen before starts at timesshown 0 and 10000 runs, so it meets any
  // frequency later.
  void noteNotChosen(const std::vector<std::string> &names);

  const std::vector<SplashShownRecord> &getRecords() const { return records_; }

private:
  SplashShownRecord *findMutable(const std::string &name);
  void trim();

  std::vector<SplashShownRecord> records_;
};
