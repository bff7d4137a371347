#pragma once
// The profile's saved results behind the framework's host interface (the
// console's reload and load commands).
#include "gui/host/GameHost.h"

class SavedProgressAdapter : public HGUI::SavedProgressHost {
public:
  bool isLoaded(Store store) const override;
  void saveAndUnload(Store store) override;
  // The stem names a file only for the eaten totals; the other stores load
  // nothing without a profile name.
  void load(Store store, const std::string &profileName, const std::string &stem) override;
  std::string getActiveProfileName() const override;
};
