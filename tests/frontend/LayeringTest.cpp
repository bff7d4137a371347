// The libraries stack up strictly:
//   engine <- gui <- world <- services <- entities <- catalogue <- screens <- frontend
// and every include is spelled from the repository's top. These tests read
// the sources and fail on an include that is bare, points up the stack, or
// reaches into the tests or tools from the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Rank of each library; the stand-ins sit just above the world, whose
// interfaces they implement until the services take over. Only tests,
// fuzz targets and benchmarks from the world up use them now.
const std::map<std::string, double> &ranks() {
  static const std::map<std::string, double> r = {
      {"engine", 0},   {"gui", 1},       {"world", 2},   {"standin", 2.5}, {"services", 3},
      {"entities", 4}, {"catalogue", 5}, {"screens", 6}, {"frontend", 7}};
  return r;
}

fs::path sourceDir() {
  const char *dir = std::getenv("GAME_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path();
}

struct Include {
  std::string file; // relative to the source folder
  int line;
  std::string target;
};

std::vector<Include> includesBelow(const std::string &top) {
  static const std::regex quoted(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::vector<Include> found;
  const fs::path root = sourceDir();
  if (!fs::is_directory(root / top))
    return found;
  for (const auto &entry : fs::recursive_directory_iterator(root / top)) {
    if (!entry.is_regular_file())
      continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp" && ext != ".c" && ext != ".hpp")
      continue;
    std::ifstream in(entry.path());
    std::string text;
    int number = 0;
    std::smatch m;
    while (std::getline(in, text)) {
      ++number;
      if (std::regex_search(text, m, quoted))
        found.push_back({fs::relative(entry.path(), root).generic_string(), number, m[1]});
    }
  }
  return found;
}

std::string firstSegment(const std::string &path) {
  const auto slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string where(const Include &inc) {
  return inc.file + ":" + std::to_string(inc.line) + " includes \"" + inc.target + "\"";
}

// The include must name a file that exists, from the top.
bool exists(const Include &inc) { return fs::is_regular_file(sourceDir() / inc.target); }

// Checks every include of the files below `top`, which belong to the layer
// `rank`; `extraRoots` are further folders they may include from.
void checkTree(const std::string &top, double rank, const std::vector<std::string> &extraRoots,
               bool mayUseStandIns) {
  for (const Include &inc : includesBelow(top)) {
    const std::string root = firstSegment(inc.target);
    bool extra = false;
    for (const std::string &r : extraRoots)
      extra = extra || root == r;
    if (extra) {
      EXPECT_TRUE(exists(inc)) << where(inc) << ": no such file";
      continue;
    }
    auto rankOf = ranks().find(root);
    if (rankOf == ranks().end()) {
      ADD_FAILURE() << where(inc) << ": not spelled from a library's root";
      continue;
    }
    EXPECT_TRUE(exists(inc)) << where(inc) << ": no such file";
    if (root == "standin") {
      EXPECT_TRUE(mayUseStandIns) << where(inc) << ": only tests use the stand-ins";
      continue;
    }
    EXPECT_LE(rankOf->second, rank) << where(inc) << ": points up the layering";
  }
}

} // namespace

TEST(Layering, SourcesAreFound) {
  ASSERT_FALSE(sourceDir().empty()) << "GAME_SOURCE_DIR is not set";
  EXPECT_FALSE(includesBelow("engine").empty());
  EXPECT_FALSE(includesBelow("gui").empty());
}

TEST(Layering, LibrariesIncludeOnlyDownward) {
  for (const auto &[library, rank] : ranks())
    checkTree(library, rank, {}, library == "standin");
}

TEST(Layering, TestsFuzzTargetsAndBenchmarksStayWithinTheirSubsystem) {
  for (const std::string &kind : {"tests", "fuzz", "bench"})
    for (const auto &[library, rank] : ranks())
      checkTree(kind + "/" + library, rank, {kind, "tools", "tests"}, rank >= ranks().at("world"));
  // Test doubles: those of the framework use nothing above it.
  checkTree("tests/support", ranks().at("world"), {"tests"}, false);
  checkTree("tests/support/gui", ranks().at("gui"), {"tests"}, false);
}

TEST(Layering, NoLibraryOfTheGameNamesAStandIn) {
  const fs::path root = sourceDir();
  for (const char *library :
       {"engine", "gui", "world", "services", "entities", "catalogue", "screens", "frontend"}) {
    if (!fs::is_directory(root / library))
      continue;
    for (const auto &entry : fs::recursive_directory_iterator(root / library)) {
      if (!entry.is_regular_file())
        continue;
      std::ifstream in(entry.path());
      std::string text;
      int number = 0;
      while (std::getline(in, text)) {
        ++number;
        EXPECT_EQ(text.find("StandIn"), std::string::npos)
            << fs::relative(entry.path(), root).generic_string() << ":" << number << ": " << text;
      }
    }
  }
}

TEST(Layering, ToolsUseTheGameButNotItsTests) {
  checkTree("tools", ranks().at("frontend"), {"tools"}, false);
}
