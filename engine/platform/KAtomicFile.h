#pragma once
// Every file the game writes goes through here: the bytes go to a temporary
// file in the same folder, are flushed and synced, then renamed over the
// target, so a crash or a full disk never leaves a half-written file behind.
// Each save has a temporary name of its own ("<name>.tmp.XXXXXX"), so two
// saves of the same file at once leave the last complete one, and each save
// removes the temporary files of that target left by saves that died.
#include <cstddef>
#include <string>

namespace KAtomicFile {

// Writes size bytes to path atomically. Returns false (and leaves any
// existing file untouched) when any step fails.
bool write(const std::string &path, const void *data, size_t size);

inline bool write(const std::string &path, const std::string &bytes) {
  return write(path, bytes.data(), bytes.size());
}

// Named points of a save ("before-temp", "half-written", "synced",
// "renamed"; the save-file layer adds its own). Tests that kill a saving
// process set a hook to stop it at one of them; the game sets none.
using PointHook = void (*)(const char *point);
void setPointHook(PointHook hook);
void reachPoint(const char *point);

} // namespace KAtomicFile
