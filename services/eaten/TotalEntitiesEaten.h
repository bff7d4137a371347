#pragma once
// How many things of each eatable kind the active profile has eaten over
// all attempts, and the copy of those counts the entity gallery shows.
//
// File: root "eatenentities" with one "eatenentity" (name, num) per kind
// of the catalogue, in name order.
#include "services/eaten/EatenCounts.h"

#include <cstdint>
#include <memory>
#include <string>

class EatenCatalogue;
class XmlDocument;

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
  const EatenCounts &getGalleryView() const { return *gallery_; }
  // Null when not loaded.
  const EatenCounts *getCounts() const { return live_.get(); }

  // Sets counts from a parsed file (any root name); false when the
  // document has no root. Counts below 0 read as 0.
  static bool readDocument(const XmlDocument &document, EatenCounts *counts);
  static void fillDocument(XmlDocument &document, const EatenCounts &counts,
                           const EatenCatalogue *catalogue);

private:
  TotalEntitiesEaten();
  bool writeFile(const std::string &base);

  std::unique_ptr<EatenCounts> live_;
  std::unique_ptr<EatenCounts> gallery_;
  bool loaded_ = false;
};
