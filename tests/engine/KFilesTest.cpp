/*
 * Checks the engine's basic services: log lines, path building, folder listing, whole-file and
 * seekable reads, and a linked list. The file tests build real files in a TempDir and compare
 * exact contents, sizes and error codes, while the text tests also pin the length at which long
 * input is cut. Folder listing reports through a callback with an untyped user pointer, so two
 * small helpers record or count entries through that pointer. Some tests touch process-wide state;
 * the SDL driver test resets the hints and puts its environment variable back.
 */
#include "tests/engine/EngineLogCapture.h"
#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KMiscTools.h"
#include "engine/src/generic/KObjectListable.h"
#include "engine/platform/KPlatform.h"
#include "engine/src/generic/KResourceDirect.h"
#include "tests/support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

using testsupport::TempDir;
using testsupport::writeFile;


namespace {

// What the listing reported for one name; seen counts the reports, so a name listed twice shows up
// as 2 instead of vanishing in the map.
struct Entry {
  bool isFolder;
  int seen;
};

// The user pointer must be the map of entries. Indexing creates a missing entry with seen at 0, so
// the first report makes it 1. Returning true asks for the next entry.
bool collectEntry(const char *name, bool isFolder, void *user) {
  auto &entries = *static_cast<std::map<std::string, Entry> *>(user);
  entries[name].isFolder = isFolder;
  entries[name].seen++;
  return true;
}

// The user pointer must be an int. Returning false after the first report ends the listing, so the
// counter tells how often the callback ran.
bool stopAtOnce(const char *, bool, void *user) {
  ++*static_cast<int *>(user);
  return false;
}

} // namespace

TEST(KEngineLog, CutsAt2047CharactersAndNeverReformats) {
  LogCapture capture;
  std::string longText(3000, 'x');
  KEngine::log("%s", longText.c_str());
  // Percent signs inside an argument must come out untouched: formatting the finished line a
  // second time would make %s and %n look for arguments that do not exist.
  KEngine::log("%s", "C:/Users/100%done/%s %d %n");
  ASSERT_EQ(capture.lines.size(), 2u);
  EXPECT_EQ(capture.lines[0], std::string(2047, 'x'));
  EXPECT_EQ(capture.lines[1], "C:/Users/100%done/%s %d %n");
}

TEST(KEngine, HiResImagePath) {
  struct Case {
    const char *path, *expected;
  };
  // The prefix goes in front of the file name, after the last separator of either kind: in
  // "a/b\\c.png" that is the backslash. Without a separator it leads the path, and after a
  // trailing one it ends it.
  const Case cases[] = {
      {"graphics/menu.png", "graphics/ipad3res_menu.png"},
      {"a\\b\\c.png", "a\\b\\ipad3res_c.png"},
      {"logo.png", "ipad3res_logo.png"},
      {"a\\b/c.png", "a\\b/ipad3res_c.png"},
      {"a/b\\c.png", "a/b\\ipad3res_c.png"},
      {"graphics/", "graphics/ipad3res_"},
  };
  for (const Case &c : cases) {
    char out[1024];
    KEngine::makeHiResImagePath(out, c.path);
    EXPECT_STREQ(out, c.expected) << c.path;
  }
  // The 1500 letters of the folder alone overfill the 1024-byte buffer, so 1023 of them and the
  // terminator remain, and neither the prefix nor the name fits.
  std::string longPath = std::string(1500, 'd') + "/x.png";
  char out[1024];
  KEngine::makeHiResImagePath(out, longPath.c_str());
  EXPECT_EQ(std::string(out), std::string(1023, 'd'));
}

TEST(KEngine, RenderDriverHints) {
  // The test environment names the software driver; SDL then keeps it.
  std::string saved = std::getenv("SDL_RENDER_DRIVER") ? std::getenv("SDL_RENDER_DRIVER") : "";
  {
    LogCapture capture;
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // Driver 0 asks for opengl, but SDL does not let a hint of normal priority override the
    // environment variable. The refusal is logged, and the batching hint is still set.
    KEngine::setRenderDriver(0);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0], "render_driver opengl not supported");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_RENDER_BATCHING), "1");
  }
  // Both the variable and the hints must go, or the null checks below would read what the first
  // half left behind.
  unsetenv("SDL_RENDER_DRIVER");
  SDL_ResetHints();
  {
    LogCapture capture;
    KEngine::setRenderDriver(1); // no Direct3D here: no hint, nothing refused
    EXPECT_EQ(SDL_GetHint(SDL_HINT_RENDER_DRIVER), nullptr);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_RENDER_BATCHING), "1");
    KEngine::setRenderDriver(0);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_RENDER_DRIVER), "opengl");
    // Without this reset the values set by driver 0 would still be there, and the null checks
    // could not show that driver 7 sets nothing.
    SDL_ResetHints();
    KEngine::setRenderDriver(7);
    EXPECT_EQ(SDL_GetHint(SDL_HINT_RENDER_DRIVER), nullptr);
    EXPECT_EQ(SDL_GetHint(SDL_HINT_RENDER_BATCHING), nullptr);
    EXPECT_TRUE(capture.lines.empty());
  }
  SDL_ResetHints();
  // An unset variable was saved as an empty string and simply stays unset.
  if (!saved.empty())
    setenv("SDL_RENDER_DRIVER", saved.c_str(), 1);
}

TEST(KMiscTools, FilePathsUseTheBaseFolderAndSlashes) {
  KMiscTools::initBasePath();
  std::string base = KMiscTools::getBasePath();
  ASSERT_FALSE(base.empty());
  EXPECT_EQ(base.back(), '/');
  EXPECT_EQ(base.find('\\'), std::string::npos);
  ASSERT_NE(KMiscTools::getDefaultArchive(), nullptr);
  // Kept to compare with the pointer after the second call: a repeated initBasePath must not
  // replace the archive.
  KResourceArchiveDirect *archive = KMiscTools::getDefaultArchive();
  KMiscTools::initBasePath(); // once per process
  EXPECT_EQ(KMiscTools::getDefaultArchive(), archive);

  EXPECT_EQ(std::string(KMiscTools::makeFilePath("assets\\levels\\one.xml")), base + "assets/levels/one.xml");
  // Non-ASCII names are handed to the file system as they are.
  EXPECT_EQ(std::string(KMiscTools::makeFilePath("caf\xc3\xa9\\x.png")), base + "caf\xc3\xa9/x.png");
  std::string huge(2000, 'n');
  // The limit holds for the whole path, base folder included, so fewer than 1023 of the 2000
  // letters survive.
  EXPECT_EQ(std::strlen(KMiscTools::makeFilePath(huge.c_str())), 1023u);
}

TEST(KMiscTools, PreferencesFolderAndRendererName) {
  // XDG_DATA_HOME points at a private folder in the tests.
  std::string pref = KMiscTools::getPreferencesFolder("testorg", "testapp");
  ASSERT_FALSE(pref.empty());
  EXPECT_EQ(pref.back(), '/');
  KFileStatus status;
  EXPECT_TRUE(KPlatform::fileStatus(pref.c_str(), &status));
  EXPECT_TRUE(status.isFolder);
  EXPECT_STREQ(KMiscTools::getRendererName(), "RendererNA");
}

TEST(KMiscTools, EnumerateFolderListsEntriesWithTheirKind) {
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.file("a.txt"), "hello"));
  ASSERT_TRUE(writeFile(dir.file("b.bin"), ""));
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  // A link to a folder must be reported as a folder, so the kind is that of the link's target.
  ASSERT_EQ(symlink(dir.file("sub").c_str(), dir.file("link").c_str()), 0);

  std::map<std::string, Entry> entries;
  KMiscTools::enumerateFolder(dir.path().c_str(), collectEntry, &entries);
  // Four entries made above plus "." and "..", which the listing does not filter out.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_TRUE(entries["."].isFolder);
  EXPECT_TRUE(entries[".."].isFolder);
  EXPECT_FALSE(entries["a.txt"].isFolder);
  EXPECT_FALSE(entries["b.bin"].isFolder);
  EXPECT_TRUE(entries["sub"].isFolder);
  EXPECT_TRUE(entries["link"].isFolder);
  for (auto &e : entries)
    EXPECT_EQ(e.second.seen, 1) << e.first;

  int calls = 0;
  KMiscTools::enumerateFolder(dir.path().c_str(), stopAtOnce, &calls);
  EXPECT_EQ(calls, 1);

  // A missing folder, a plain file, a null path and a null callback all end without a single
  // report.
  calls = 0;
  KMiscTools::enumerateFolder(dir.file("missing").c_str(), stopAtOnce, &calls);
  KMiscTools::enumerateFolder(dir.file("a.txt").c_str(), stopAtOnce, &calls);
  KMiscTools::enumerateFolder(nullptr, stopAtOnce, &calls);
  KMiscTools::enumerateFolder(dir.path().c_str(), nullptr, &calls);
  EXPECT_EQ(calls, 0);
}

TEST(KResourceArchiveDirect, StatOpenAndReadWholeFiles) {
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.file("data.bin"), std::string("0123456789")));
  ASSERT_TRUE(writeFile(dir.file("empty.bin"), ""));
  KResourceArchiveDirect archive;
  EXPECT_EQ(archive.getPriority(), 1000);
  EXPECT_TRUE(archive.isAvailable());

  KFileStatus status;
  ASSERT_TRUE(archive.stat(dir.file("data.bin").c_str(), &status));
  EXPECT_FALSE(status.isFolder);
  EXPECT_FALSE(status.reserved);
  EXPECT_EQ(status.size, 10u);
  EXPECT_GT(status.modified, 1500000000);
  // The same status object is reused, so isFolder has to change from false to true here.
  ASSERT_TRUE(archive.stat(dir.path().c_str(), &status));
  EXPECT_TRUE(status.isFolder);
  EXPECT_FALSE(archive.stat(dir.file("missing").c_str(), &status));

  unsigned char *data = nullptr;
  size_t size = 0;
  // On success the caller owns the buffer and frees it with delete[]. The size comes separately,
  // as the contents may hold zero bytes.
  ASSERT_TRUE(archive.readWholeFile(dir.file("data.bin").c_str(), &data, &size));
  EXPECT_EQ(std::string(reinterpret_cast<char *>(data), size), "0123456789");
  delete[] data;

  data = nullptr;
  // An empty file is a success with size 0, unlike the failures below.
  ASSERT_TRUE(archive.readWholeFile(dir.file("empty.bin").c_str(), &data, &size));
  EXPECT_EQ(size, 0u);
  delete[] data;

  // Missing files and folders hand nothing out.
  for (const std::string &bad : {dir.file("missing"), dir.path()}) {
    data = nullptr;
    // 77 is a marker: a failed read must leave both outputs as they were, not reset the size to 0.
    size = 77;
    EXPECT_FALSE(archive.readWholeFile(bad.c_str(), &data, &size)) << bad;
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 77u);
  }

  // Backslashed data paths reach the same file.
  std::string backslashed = dir.path() + "\\data.bin";
  EXPECT_TRUE(archive.stat(backslashed.c_str(), &status));
}

TEST(KResourceFileDirect, SeekTellReadAnswerErrorCodes) {
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.file("f.bin"), "abcdef"));
  KResourceArchiveDirect archive;
  EXPECT_EQ(archive.openFile(dir.file("missing").c_str()), nullptr);

  KResource resource(archive.openFile(dir.file("f.bin").c_str()));
  KResourceFile *file = resource.getFile();
  ASSERT_NE(file, nullptr);
  long at = -1;
  // Seeking to the end and asking for the position gives the file's length, 6.
  EXPECT_EQ(file->seek(K_RES_END, 0), K_RES_OK);
  EXPECT_EQ(file->tell(&at), K_RES_OK);
  EXPECT_EQ(at, 6);
  EXPECT_EQ(file->seek(K_RES_BEGIN, 2), K_RES_OK);
  // Zeroed and longer than any read, so the three bytes read form a terminated string.
  char buf[8] = {0};
  EXPECT_EQ(file->read(buf, 3), K_RES_OK);
  EXPECT_STREQ(buf, "cde");
  // The read from 2 took three bytes and stopped at 5; one back is 4, leaving "ef". Asking for 4
  // bytes is then a failure, not a short read.
  EXPECT_EQ(file->seek(K_RES_CURRENT, -1), K_RES_OK);
  EXPECT_EQ(file->read(buf, 4), K_RES_FAILED); // only two bytes left
  EXPECT_EQ(file->read(buf, 0), K_RES_OK);
  EXPECT_EQ(file->seek(K_RES_BEGIN, -5), K_RES_FAILED);

  // With no file behind it each operation fails, except a read of zero bytes, which has nothing to
  // do and succeeds.
  KResourceFileDirect closed(nullptr);
  EXPECT_EQ(closed.seek(K_RES_BEGIN, 0), K_RES_FAILED);
  EXPECT_EQ(closed.tell(&at), K_RES_FAILED);
  EXPECT_EQ(closed.read(buf, 1), K_RES_FAILED);
  EXPECT_EQ(closed.read(buf, 0), K_RES_OK);
}

TEST(KList, KeepsOrderAndUnlinksFromAnyPlace) {
  // Items derive from KObjectListable, which lets getNext find a neighbour from the item alone,
  // without the list.
  struct Item : KObjectListable {
    int id;
    explicit Item(int i) : id(i) {}
  };
  Item a(1), b(2), c(3);
  KList<Item> list;
  list.addToTail(&a);
  list.addToTail(&b);
  list.addToTail(&c);
  EXPECT_EQ(list.getCount(), 3);
  // Removal is tried in the middle, at the head, for an item already removed, and for the last
  // one, where head and tail are the same item.
  list.remove(&b);
  ASSERT_EQ(list.getHead(), &a);
  EXPECT_EQ(KList<Item>::getNext(&a), &c);
  list.remove(&a);
  list.remove(&a); // not in the list any more
  EXPECT_EQ(list.getHead(), &c);
  EXPECT_EQ(list.getTail(), &c);
  list.remove(&c);
  EXPECT_EQ(list.getCount(), 0);
  EXPECT_EQ(list.getHead(), nullptr);
}
