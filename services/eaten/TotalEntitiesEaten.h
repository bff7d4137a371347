#pragma once
// How many things of each eatable kind the active profile has eaten over
// all attempts, and the copy of those counts the entity gallery shows.
//
// File: root "eatenentities" with one "eatenentity" (name, num) per kind
// of the catalogue, in name order.
//
// A load reads the file at once but asks the catalogue for its kinds only
// when the counts are first looked at, written or added to: the catalogue
// is built when first needed, which the menus are not.
#include "services/eaten/EatenCounts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class EatenCatalogue;
class XmlDocument;
namespace SaveFile {
class Values;
}

class TotalEntitiesEaten {
public:
  // The catalogue the counts are kept for (not owned). Installed at
  // start-up before the first load; without one, or while it is still
  // empty, nothing is written, so the file keeps its counts.
  static void setCatalogue(const EatenCatalogue *catalogue);
  static const EatenCatalogue *getCatalogue();

  static TotalEntitiesEaten *getInstance();
  static TotalEntitiesEaten *peekInstance();
  // Saves and unloads first.
  static void destroyInstance();

  // Zero counts, then the profile's file when it exists; with no profile
  // name, the file alternateBase + "ea.xml" (the console's load command).
  void load(const std::string &profileName, const std::string &alternateBase);
  // Writes the active profile's file; false when nothing was written.
  bool save();
  bool saveAs(const std::string &base);
  void saveAndUnload();
  bool isLoaded() const { return loaded_; }

  // Adds one attempt's list to the counts (nothing is written).
  void addEatenCounts(const EatenList &list);
  void copyToGalleryView();
  // Sum of every count, in 64 bits: many kinds near the 32-bit limit.
  int64_t getTotal() const;
  // The gallery's records live as long as this object.
  const EatenCounts &getGalleryView() const;
  // Null when not loaded.
  const EatenCounts *getCounts() const;

  // Sets counts from a parsed file (any root name); false when the
  // document has no root. A count that is no number or below 0 reads as 0
  // and is noted in values.
  static bool readDocument(const XmlDocument &document, EatenCounts *counts,
                           SaveFile::Values *values = nullptr);
  static void fillDocument(XmlDocument &document, const EatenCounts &counts,
                           const EatenCatalogue *catalogue);

private:
  using NamedCounts = std::vector<std::pair<std::string, int>>;

  TotalEntitiesEaten() = default;
  bool writeFile(const std::string &base);
  // The counts of a document by name, in file order; false (and counts
  // untouched) when the document has no root.
  static bool readNamedCounts(const XmlDocument &document, NamedCounts *counts,
                              SaveFile::Values &values);
  // Makes the gallery's records and, after a load, the loaded counts from
  // the catalogue as it is now.
  void settle() const;

  mutable std::unique_ptr<EatenCounts> live_;
  mutable std::unique_ptr<EatenCounts> gallery_;
  // What the last load read, until settled.
  mutable NamedCounts readCounts_;
  mutable bool unsettled_ = false;
  // The last load tried a file: settling shows its counts in the gallery.
  mutable bool showLoaded_ = false;
  bool loaded_ = false;
};
