/*
 * Tracks one loaded flag per store, indexed by the enum value, and the active profile's name.
 * Loading or unloading logs the call and then sets the flag, whatever it was before.
 */
#include "standin/SavedProgressStandIn.h"

#include "standin/StandInCallLog.h"

namespace {

// The enumerators must stay within 0 to kStoreCount - 1, because they index this array directly.
bool g_loaded[SavedProgressStandIn::kStoreCount] = {false, false, false};
std::string g_activeProfile;

const char *nameOf(SavedProgressStandIn::Store store) {
  switch (store) {
  case SavedProgressStandIn::TotalEntitiesEaten:
    return "TotalEntitiesEaten";
  case SavedProgressStandIn::MidLevelProgress:
    return "MidLevelProgress";
  case SavedProgressStandIn::LevelProgress:
    return "LevelProgress";
  }
  return "?";
}

} // namespace

namespace SavedProgressStandIn {

bool isLoaded(Store store) { return g_loaded[store]; }

void saveAndUnload(Store store) {
  StandInCallLog::record(std::string(nameOf(store)) + "::saveAndUnload");
  g_loaded[store] = false;
}

void load(Store store, const std::string &profileName, const std::string &stem) {
  // Both names are logged as given, so an empty profile name with stem "a" reads
  // "TotalEntitiesEaten::load(,a)".
  StandInCallLog::record(std::string(nameOf(store)) + "::load(" + profileName + "," + stem + ")");
  g_loaded[store] = true;
}

std::string getActiveProfileName() { return g_activeProfile; }
void setActiveProfileName(const std::string &name) { g_activeProfile = name; }

void reset() {
  for (bool &loaded : g_loaded)
    loaded = false;
  g_activeProfile.clear();
}

} // namespace SavedProgressStandIn
