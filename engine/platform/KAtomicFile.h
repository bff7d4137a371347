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

} // namespace KAtomicFile
