/*
 * Passes each call to one of three progress singletons, picked by the Store value, and keeps no
 * state of its own. The three switches cover the same stores, so a new Store value needs a case in
 * each of them.
 */
#include "services/host/SavedProgressAdapter.h"

#include "services/eaten/TotalEntitiesEaten.h"
#include "services/profiles/Profiles.h"
#include "services/progress/LevelProgress.h"
#include "services/progress/MidLevelProgress.h"

bool SavedProgressAdapter::isLoaded(Store store) const {
  switch (store) {
  case TotalEntitiesEaten:
    // The leading :: is needed because the plain name means the Store value here, not the
    // singleton's class.
    return ::TotalEntitiesEaten::getInstance()->isLoaded();
  case MidLevelProgress:
    return ::MidLevelProgress::getInstance()->isLoaded();
  case LevelProgress:
    return ::LevelProgress::getInstance()->isLoaded();
  }
  // Only a value outside the three cases gets here and counts as not loaded; the other two
  // switches ignore such a value.
  return false;
}

void SavedProgressAdapter::saveAndUnload(Store store) {
  switch (store) {
  case TotalEntitiesEaten:
    ::TotalEntitiesEaten::getInstance()->saveAndUnload();
    break;
  case MidLevelProgress:
    ::MidLevelProgress::getInstance()->saveAndUnload();
    break;
  case LevelProgress:
    ::LevelProgress::getInstance()->saveAndUnload();
    break;
  }
}

void SavedProgressAdapter::load(Store store, const std::string &profileName,
                                const std::string &stem) {
  switch (store) {
  case TotalEntitiesEaten:
    ::TotalEntitiesEaten::getInstance()->load(profileName, stem);
    break;
  case MidLevelProgress:
    ::MidLevelProgress::getInstance()->load(profileName);
    break;
  case LevelProgress:
    ::LevelProgress::getInstance()->load(profileName);
    break;
  }
}

std::string SavedProgressAdapter::getActiveProfileName() const {
  return Profiles::getInstance()->getActiveName();
}
