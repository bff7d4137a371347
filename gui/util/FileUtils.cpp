#include "gui/util/FileUtils.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

bool fileExists(const std::string &path) {
  // Asked without opening the file: one system call instead of three.
  return access(path.c_str(), R_OK) == 0;
}

bool removeFile(const std::string &path) { return std::remove(path.c_str()) == 0; }

std::string djb2FileKey(const std::string &text, int n) {
  // 32-bit wrapping arithmetic, done unsigned so that it is defined.
  uint32_t h = 5381;
  for (char c : text)
    h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
  const int64_t hash = static_cast<int32_t>(h);

  int64_t m = 1;
  for (int i = 0; i < n && m <= INT64_MAX / 10; ++i)
    m *= 10;

  // The absolute value of the most negative hash stays negative (the key
  // files were first named with), so its remainder keeps its minus sign.
  const int64_t magnitude = hash == INT32_MIN ? hash : (hash < 0 ? -hash : hash);
  std::string s = std::to_string(magnitude % m);
  if (n > 0 && s.size() < static_cast<size_t>(n))
    s.insert(0, static_cast<size_t>(n) - s.size(), '0');
  return s;
}
