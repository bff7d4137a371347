#include "tests/support/TestSupport.h"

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
  std::string tmpl = (fs::temp_directory_path() / "greygoo-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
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

} // namespace testsupport
