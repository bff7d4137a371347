/*
 * Gives tests their folders, whole-file reads and writes, and a comma-decimal locale. Both folder
 * lookups treat an empty environment variable like an unset one. The locale helper builds inside a
 * caller's TempDir, so that object must outlive the call.
 */
#include "tests/support/TestSupport.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

std::string outputDir() {
  const char *env = std::getenv("GAME_TEST_OUTPUT_DIR");
  std::string dir = env && *env ? env : (fs::temp_directory_path() / "greygoo-test-output").string();
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

std::string outputPath(const std::string &name) { return outputDir() + "/" + name; }

std::string sourceDir() {
  const char *env = std::getenv("GAME_SOURCE_DIR");
  return env && *env ? env : ".";
}

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and tmpl holds
  // the real name afterwards.
  std::string tmpl = (fs::temp_directory_path() / "greygoo-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure instead of throwing, which would end the program
  // from a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string &name) const { return path_ + "/" + name; }

bool writeFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char *useCommaDecimalLocale(const TempDir &dir) {
  static const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                "nl_NL.UTF-8", "ru_RU.UTF-8", "de_DE", "fr_FR"};
  auto tryAll = []() -> const char * {
    for (const char *name : names)
      if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',')
        return name;
    return nullptr;
  };
  if (const char *found = tryAll())
    return found;
  // The output folder is named like the first entry of names, so the second tryAll finds it
  // through LOCPATH.
  std::string build = "localedef -i de_DE -f UTF-8 '" + dir.file("de_DE.UTF-8") + "' >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0)
    return nullptr;
  setenv("LOCPATH", dir.path().c_str(), 1);
  const char *found = tryAll();
  unsetenv("LOCPATH");
  return found;
}

} // namespace testsupport
