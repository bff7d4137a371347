#pragma once
// Points the user folder at a fresh temporary folder for one test, so test
// processes running side by side never share a debug log, and resets the
// singletons that remember the folder.
#include "gui/app/AppFolders.h"
#include "gui/app/DebugFile.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <string>

class UserFolderSandbox {
public:
  UserFolderSandbox() {
    const char *old = std::getenv("XDG_DATA_HOME");
    hadOld_ = old != nullptr;
    if (old)
      old_ = old;
    setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
    reset();
  }
  ~UserFolderSandbox() {
    reset();
    if (hadOld_)
      setenv("XDG_DATA_HOME", old_.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  std::string userFolder() const { return home_.path() + "/harrowgames/morselworld2/"; }
  std::string debugLog() const { return testsupport::readFile(userFolder() + "debugfile.txt"); }

private:
  static void reset() {
    DebugFile::close();
    AppFolders::destroy();
  }
  testsupport::TempDir home_;
  std::string old_;
  bool hadOld_ = false;
};
