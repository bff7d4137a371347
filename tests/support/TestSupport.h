#pragma once
// Small helpers shared by every test program.
#include <string>

namespace testsupport {

// Folder under the build tree where tests leave what they drew (PNG files)
// for a person to look at. Created on demand.
std::string outputDir();

// outputDir() + "/" + name
std::string outputPath(const std::string &name);

// The source tree (for data files that tests read).
std::string sourceDir();

// A fresh empty folder, removed when the object goes away.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string &name) const;

private:
  std::string path_;
};

// Writes bytes to a file, creating or replacing it. Returns false on failure.
bool writeFile(const std::string &path, const std::string &bytes);
// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string &path);

// Switches the process to a locale whose decimal mark is a comma: an
// installed one, else one compiled into dir when the system has the locale
// sources. Null when neither works. Callers go back to "C" when done.
const char *useCommaDecimalLocale(const TempDir &dir);

} // namespace testsupport
