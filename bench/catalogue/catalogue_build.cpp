// Building the whole entity catalogue, as start-up does, against loading as
// many image cells (one small picture each, decoded into a texture) as the
// catalogue has definitions. Prints both times, their ratio and the
// allocations of one build. Goal: the catalogue is not what a player waits
// for at start-up.
#include "bench/support/BenchReport.h"
#include "bench/support/BenchWindow.h"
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

void BM_BuildCatalogue(benchmark::State &state) {
  for (auto _ : state) {
    buildCatalogue();
    state.PauseTiming();
    forgetCatalogue();
    state.ResumeTiming();
  }
}

// As start-up builds it: the tables read ahead on a background thread
// while the window and pictures load (the pause stands for that work), so
// only the applying is timed.
void BM_BuildCatalogueReadAhead(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    forgetCatalogue();
    Catalogue::readAhead();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state.ResumeTiming();
    buildCatalogue();
  }
}

void BM_LoadImageCells(benchmark::State &state) {
  for (auto _ : state)
    loadCells(g_definitions);
}

BENCHMARK(BM_BuildCatalogue)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BuildCatalogueReadAhead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadImageCells)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
  benchmark::Initialize(&argc, argv);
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

  benchreport::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  forgetCatalogue();
  const double catalogue = reporter.timeOf("BM_BuildCatalogue/");
  const double cells = reporter.timeOf("BM_LoadImageCells");
  const double readAhead = reporter.timeOf("BM_BuildCatalogueReadAhead");
  std::printf("catalogue: %zu definitions in %.2f ms, %zu allocations (%.1f KiB)\n", g_definitions,
              catalogue, allocations, bytes / 1024.0);
  if (readAhead > 0)
    std::printf("with its tables read ahead: %.2f ms on the building thread\n", readAhead);
  if (catalogue > 0 && cells > 0)
    std::printf("%zu image cells of %dx%d: %.2f ms; catalogue / cells = %.2f\n", g_definitions,
                kCellSide, kCellSide, cells, catalogue / cells);
  benchmark::Shutdown();
  std::filesystem::remove_all(folder);
  delete window;
  SDL_Quit();
  return 0;
}
