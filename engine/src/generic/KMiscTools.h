#pragma once
// Platform tools: the executable's folder, file paths, the per-user folder,
// the renderer's name, opening a URL, listing a folder, and the clean-up at
// exit. Text answers live in one shared 1024-byte buffer, valid until the
// next call of makeFilePath, getPreferencesFolder or getRendererName.
#include "engine/platform/KPlatform.h"

class KResourceArchiveDirect;

class KMiscTools {
public:
  // Once per process: the executable's folder (slashes only) and the
  // default file archive.
  static void initBasePath();
  static const char *getBasePath();
  static KResourceArchiveDirect *getDefaultArchive();

  // Base path + name with backslashes turned into slashes.
  static const char *makeFilePath(const char *name);
  // SDL's per-user folder (created when missing), ending with a separator;
  // empty when SDL gives none.
  static const char *getPreferencesFolder(const char *organisation, const char *application);
  // "RendererNA" unless a window with a renderer is open.
  static const char *getRendererName();
  static int openUrl(const char *url);
  static void enumerateFolder(const char *folder, KFolderCallback callback, void *user);
  // Releases what the engine holds process-wide (the text renderer's
  // FreeType library, the default archive).
  static void engineCleanup();

  ~KMiscTools();
};
