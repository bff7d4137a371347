#pragma once
// Operating-system services the engine needs, behind one small interface:
// folder listing, file status, short path names and the render-driver hint.
#include <cstdint>
#include <string>

// Status of one file or folder.
struct KFileStatus {
  bool isFolder = false;
  bool reserved = false; // always false; kept for the record's layout
  int64_t modified = 0;  // seconds since 1970
  uint32_t size = 0;     // bytes
};

// Called once per folder entry; answering false stops the listing.
typedef bool (*KFolderCallback)(const char *name, bool isFolder, void *user);

namespace KPlatform {

// Walks the entries of a folder ("." and ".." included) in the order the
// file system gives them. Nothing happens for a missing folder or callback.
void listFolder(const char *folder, KFolderCallback callback, void *user);

// The file system's status of a path; false when it cannot be read.
bool fileStatus(const char *path, KFileStatus *status);

// Data files name folders with backslashes; the file system wants slashes.
std::string slashedPath(const char *path);

// The form of a path to hand to the file system when it holds non-ASCII
// bytes. Linux file names take UTF-8 as they are, so this is the path itself.
std::string shortPath(const std::string &path);


// Render-driver choice: 0 OpenGL, 1 Direct3D, anything else nothing.
void setRenderDriverHint(int kind);

} // namespace KPlatform
