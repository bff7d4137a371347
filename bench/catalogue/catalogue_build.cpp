// Building the whole entity catalogue, as start-up does, against loading as
// many image cells (one small picture each, decoded into a texture) as the
// catalogue has definitions; also the building thread's part when the
// tables were read ahead. Sides interleaved; the build is checked to make
// every definition before timing. Prints the allocations of one build.
// Goal: the catalogue is not what a player waits for at start-up: the build
// within 1.0 of loading a cell per definition.
#include "bench/support/BenchWindow.h"
#include "bench/support/SidePair.h"
#include "catalogue/Catalogue.h"
#include "engine/src/generic/KImage.h"
#include "engine/src/generic/KImageHandlerPng.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/types/EntityAICategories.h"
#include "gui/image/ImageMap.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <thread>

namespace {
std::atomic<size_t> g_allocations{0};
std::atomic<size_t> g_allocatedBytes{0};
} // namespace

// Counts every allocation of the program.
void *operator new(size_t size) {
  ++g_allocations;
  g_allocatedBytes += size;
  if (void *p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }

namespace {

const int kCellSide = 64;
std::string g_cellFolder;
size_t g_definitions = 0;

// Start-up keeps the store; its teardown (and the build record's, which
// goes with it) belongs to shut-down, outside the timing.
std::unique_ptr<ElementEntityDefs> g_store;

void forgetCatalogue() {
  g_store.reset();
  EatenEntityDefs::deleteInstance();
  EntityAICategories::deleteInstance();
}

__attribute__((noinline)) void buildCatalogue() {
  g_store.reset(new ElementEntityDefs(Catalogue::builders()));
  // Through a local: GCC drops the store to the global when the global
  // itself goes to DoNotOptimize.
  size_t count = g_store->getCount();
  benchmark::DoNotOptimize(count);
  g_definitions = count;
}

void loadCells(size_t count) {
  for (size_t i = 0; i < count; ++i) {
    ImageMap map(g_cellFolder, "cell");
    map.load();
    map.addFullImageCell();
    benchmark::DoNotOptimize(map.getTexture());
  }
}

// One picture of an entity's size, with some detail for the decoder.
bool writeCellPicture(const std::string &path) {
  uint32_t *pixels = new uint32_t[size_t(kCellSide) * kCellSide];
  for (int y = 0; y < kCellSide; ++y)
    for (int x = 0; x < kCellSide; ++x) {
      const int dx = x - kCellSide / 2, dy = y - kCellSide / 2;
      const bool inside = dx * dx + dy * dy < kCellSide * kCellSide / 4;
      pixels[size_t(y) * kCellSide + x] =
          KImage::rgba(uint8_t(x * 4), uint8_t(y * 4), uint8_t((x ^ y) * 8), inside ? 255 : 0);
    }
  KImage image;
  image.setPicture(kCellSide, kCellSide, true, pixels);
  KImageHandlerPng handler;
  unsigned char *out = nullptr;
  size_t size = 0;
  if (!handler.encode(out, size, &image, 90))
    return false;
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char *>(out), static_cast<std::streamsize>(size));
  delete[] out;
  return static_cast<bool>(file);
}

void quietLog(void *, int, SDL_LogPriority, const char *) {}

} // namespace

int main(int argc, char **argv) {
  // The content's missing names would be logged on the first build.
  SDL_LogSetOutputFunction(&quietLog, nullptr);
  KWindowSDL *window = openBenchWindow(320, 240);
  if (!window)
    return 1;
  char folder[] = "/tmp/bench_catalogue_XXXXXX";
  if (!mkdtemp(folder))
    return 1;
  g_cellFolder = std::string(folder) + "/";
  if (!writeCellPicture(g_cellFolder + "cell.png")) {
    std::fprintf(stderr, "no cell picture\n");
    return 1;
  }

  const size_t allocationsBefore = g_allocations, bytesBefore = g_allocatedBytes;
  buildCatalogue();
  const size_t allocations = g_allocations - allocationsBefore;
  const size_t bytes = g_allocatedBytes - bytesBefore;
  forgetCatalogue();

  std::printf("catalogue: %zu definitions, %zu allocations (%.1f KiB) in one build\n", g_definitions, allocations,
              bytes / 1024.0);
  const size_t definitions = g_definitions;
  const bool built = definitions > 0;
  sidepair::add("catalogue/build", 1.0, buildCatalogue, [definitions] { loadCells(definitions); }, forgetCatalogue);
  // As start-up builds it: the tables read ahead on a background thread
  // while the window and pictures load (the wait stands for that work),
  // so only the applying is timed.
  sidepair::add("catalogue/build_read_ahead", 1.0, buildCatalogue, [definitions] { loadCells(definitions); }, [] {
    forgetCatalogue();
    Catalogue::readAhead();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  sidepair::run(argc, argv);
  forgetCatalogue();
  if (!built || g_definitions != definitions)
    std::printf("the build made %zu definitions, then %zu\n", definitions, g_definitions);
  std::filesystem::remove_all(folder);
  delete window;
  SDL_Quit();
  return built && g_definitions == definitions ? 0 : 1;
}
