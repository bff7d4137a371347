#include "gui/app/AppFolders.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

AppFolders *g_instance = nullptr;

// SDL's per-user folder for our organisation and game (created when
// missing; honours XDG_DATA_HOME). Empty when SDL has none.
std::string preferencesFolder() {
  char *p = SDL_GetPrefPath("harrowgames", "morselworld2");
  if (!p)
    return std::string();
  std::string path(p);
  SDL_free(p);
  return path;
}

// The executable's folder, with a trailing separator; empty when unknown.
std::string executableFolder() {
  char *p = SDL_GetBasePath();
  if (!p)
    return std::string();
  std::string path(p);
  SDL_free(p);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

} // namespace

AppFolders *AppFolders::getInstance() {
  if (!g_instance)
    g_instance = new AppFolders();
  return g_instance;
}

void AppFolders::destroy() {
  delete g_instance;
  g_instance = nullptr;
}

AppFolders::AppFolders() : user_(preferencesFolder()), assets_(executableFolder() + "assets/") {}

void AppFolders::listFiles(const std::string &folder, std::vector<std::string> &out) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_directory(typeError))
      names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  out.insert(out.end(), names.begin(), names.end());
}
