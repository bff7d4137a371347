#pragma once
// Absolute paths of the per-user folder (settings, profiles, the debug log)
// and of the assets folder beside the executable with its subfolders. Every
// folder path ends with '/'.
#include <string>
#include <vector>

class AppFolders {
public:
  // Built on first use.
  static AppFolders *getInstance();
  static void destroy();

  std::string getUserFolder() const { return user_; }
  std::string getAssetsFolder() const { return assets_; }
  std::string getScriptsFolder() const { return assets_ + "scripts/"; }
  std::string getLevelsFolder() const { return assets_ + "levels/"; }
  std::string getGraphicsFolder() const { return assets_ + "graphics/"; }
  std::string getSoundsFolder() const { return assets_ + "sounds/"; } // music too
  std::string getFontsFolder() const { return assets_ + "fonts/"; }

  // Appends the names of the files (not folders) in folder, sorted by byte
  // order. A folder that cannot be read adds nothing.
  static void listFiles(const std::string &folder, std::vector<std::string> &out);

private:
  AppFolders();

  std::string user_;
  std::string assets_;
};
