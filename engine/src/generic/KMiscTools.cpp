/*
 * Answers path and platform questions from process-wide state. initBasePath must run before the
 * base path and default archive are of use; until then they are empty and null. Paths with bytes
 * outside ASCII go through KPlatform::shortPath before being copied to the shared buffer.
 */
#include "engine/src/generic/KMiscTools.h"

#include "engine/src/generic/KResourceDirect.h"
#include "engine/src/generic/KTrueText.h"
#include "engine/sdl/KWindowSDL.h"

#include <SDL.h>
#include <cstdio>
#include <string>

namespace {

bool g_basePathDone = false;
std::string g_basePath;
KResourceArchiveDirect *g_defaultArchive = nullptr;
char g_pathBuffer[1024];

// Its destructor runs the engine's clean-up when the process exits.
KMiscTools g_miscTools;

bool hasHighBytes(const std::string &text) {
  for (unsigned char c : text)
    if (c >= 0x80)
      return true;
  return false;
}

const char *answer(const std::string &text) {
  // Longer text is cut to 1023 characters and a terminating 0.
  std::snprintf(g_pathBuffer, sizeof g_pathBuffer, "%s", text.c_str());
  return g_pathBuffer;
}

} // namespace

KMiscTools::~KMiscTools() { engineCleanup(); }

void KMiscTools::initBasePath() {
  if (g_basePathDone)
    return;
  // Set before the work, so a failed SDL_GetBasePath is not retried: the base stays empty and
  // makeFilePath returns the name without a folder. It also stays set after engineCleanup, so a
  // later call creates no new archive.
  g_basePathDone = true;
  if (char *base = SDL_GetBasePath()) {
    g_basePath = KPlatform::slashedPath(base);
    SDL_free(base);
  }
  g_defaultArchive = new KResourceArchiveDirect();
}

const char *KMiscTools::getBasePath() { return g_basePath.c_str(); }

KResourceArchiveDirect *KMiscTools::getDefaultArchive() { return g_defaultArchive; }

const char *KMiscTools::makeFilePath(const char *name) {
  std::string path = g_basePath + KPlatform::slashedPath(name);
  if (hasHighBytes(path))
    path = KPlatform::shortPath(path);
  return answer(path);
}

const char *KMiscTools::getPreferencesFolder(const char *organisation, const char *application) {
  std::string path;
  if (char *pref = SDL_GetPrefPath(organisation, application)) {
    path = pref;
    SDL_free(pref);
  }
  if (hasHighBytes(path))
    path = KPlatform::shortPath(path);
  return answer(path);
}

const char *KMiscTools::getRendererName() {
  KWindowSDL *window = KWindowSDL::getCurrentWindow();
  SDL_RendererInfo info;
  // The tests run in order: info is filled in only when SDL_GetRendererInfo returns 0, so its name
  // must be looked at last.
  if (window && window->getRenderer() && SDL_GetRendererInfo(window->getRenderer(), &info) == 0 && info.name)
    return answer(info.name);
  return answer("RendererNA");
}

int KMiscTools::openUrl(const char *url) { return SDL_OpenURL(url); }

void KMiscTools::enumerateFolder(const char *folder, KFolderCallback callback, void *user) {
  if (folder == nullptr || callback == nullptr)
    return;
  std::string path = KPlatform::slashedPath(folder);
  if (path.size() > 1023)
    path.resize(1023);
  KPlatform::listFolder(path.c_str(), callback, user);
}

void KMiscTools::engineCleanup() {
  KTrueText::releaseLibrary();
  delete g_defaultArchive;
  // Cleared because clean-up may run twice, once by an explicit call and again from the destructor
  // of g_miscTools; deleting null does nothing.
  g_defaultArchive = nullptr;
}
