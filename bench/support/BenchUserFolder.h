#pragma once
// The benchmarks that run the whole game: headless SDL with the software
// renderer, and a user folder of their own for the debug log and settings
// (unless XDG_DATA_HOME names one), removed at the end.
#include <cstdlib>
#include <filesystem>
#include <string>

class BenchUserFolder {
public:
  explicit BenchUserFolder(const char *name) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    if (std::getenv("XDG_DATA_HOME"))
      return;
    std::string pattern = std::string("/tmp/") + name + "_XXXXXX";
    if (mkdtemp(pattern.data())) {
      path = pattern;
      setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
  }
  ~BenchUserFolder() {
    if (!path.empty())
      std::filesystem::remove_all(path);
  }
  BenchUserFolder(const BenchUserFolder &) = delete;
  BenchUserFolder &operator=(const BenchUserFolder &) = delete;

private:
  std::string path;
};
