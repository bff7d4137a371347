#include "engine/platform/KPlatform.h"

#include "engine/src/generic/KEngine.h"

#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>

namespace KPlatform {

void listFolder(const char *folder, KFolderCallback callback, void *user) {
  if (folder == nullptr || callback == nullptr)
    return;
  DIR *dir = opendir(folder);
  if (dir == nullptr)
    return;
  std::string base = folder;
  if (!base.empty() && base.back() != '/')
    base += '/';
  while (struct dirent *entry = readdir(dir)) {
    bool isFolder = entry->d_type == DT_DIR;
    // Some file systems do not fill d_type, and a link may point at a folder.
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st;
      isFolder = stat((base + entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (!callback(entry->d_name, isFolder, user))
      break;
  }
  closedir(dir);
}

bool fileStatus(const char *path, KFileStatus *status) {
  struct stat st;
  if (path == nullptr || status == nullptr || stat(path, &st) != 0)
    return false;
  status->isFolder = S_ISDIR(st.st_mode);
  status->reserved = false;
  status->modified = static_cast<int64_t>(st.st_mtime);
  status->size = static_cast<uint32_t>(st.st_size);
  return true;
}

std::string slashedPath(const char *path) {
  std::string out = path ? path : "";
  for (char &c : out)
    if (c == '\\')
      c = '/';
  return out;
}

std::string shortPath(const std::string &path) { return path; }


void setRenderDriverHint(int kind) {
  if (kind != 0 && kind != 1)
    return;
  // Naming a driver turns SDL's command batching off unless asked for.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (kind == 0) {
    if (!SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl"))
      KEngine::log("render_driver opengl not supported");
    return;
  }
#if defined(_WIN32)
  if (!SDL_SetHint(SDL_HINT_RENDER_DRIVER, "direct3d"))
    KEngine::log("render_driver direct3d not supported");
#endif
  // Elsewhere there is no Direct3D: SDL keeps choosing its best driver.
}

} // namespace KPlatform
