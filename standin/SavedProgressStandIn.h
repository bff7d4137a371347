#pragma once
// Stand-in for the saved-progress stores (eaten totals, mid-level
// checkpoints, level progress) and the active profile's name until those
// services exist. Each store only keeps its loaded flag and notes its calls
// (StandInCallLog) as "TotalEntitiesEaten::load(profile,stem)" and
// "TotalEntitiesEaten::saveAndUnload"; nothing is read or written.
#include <string>

namespace SavedProgressStandIn {

enum Store { TotalEntitiesEaten = 0, MidLevelProgress = 1, LevelProgress = 2 };
constexpr int kStoreCount = 3;

bool isLoaded(Store store);
// Writes the active profile's file and frees the data: here only noted.
void saveAndUnload(Store store);
// With a profile name that profile's files, else the files named by the
// stem: here only noted; the store counts as loaded afterwards.
void load(Store store, const std::string &profileName, const std::string &stem);

// Empty when no profile is active.
std::string getActiveProfileName();
void setActiveProfileName(const std::string &name);

// Nothing loaded, no active profile.
void reset();

} // namespace SavedProgressStandIn
