// Labels and text boxes measure their text every tick. A screen of 40
// labels and 4 wrapped text boxes ticked with unchanged texts (measured
// once, then remembered) against the same widgets whose texts change every
// tick (measured every tick, as they would be without remembering).
// Runs headless on the dummy video driver unless SDL_VIDEODRIVER says
// otherwise; the debug log goes to a temporary folder.
#include "gui/text/Font.h"
#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextBox.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kLabels = 40, kBoxes = 4;

struct Scene {
  std::string folder;
  KWindowSDL *window = nullptr;
  std::unique_ptr<Font> font;
  std::vector<std::unique_ptr<HGUI::Label>> labels;
  std::vector<std::unique_ptr<HGUI::TextBox>> boxes;
};

Scene &scene() {
  static Scene s;
  return s;
}

const std::string kWords = "The grey goo eats everything smaller than itself and grows by what it eats, level "
                           "after level, from the laboratory to the stars. ";

void setUp() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  Scene &s = scene();
  char folder[] = "/tmp/bench-text-widgets-XXXXXX";
  if (mkdtemp(folder)) {
    s.folder = folder;
    setenv("XDG_DATA_HOME", folder, 1);
  }
  SDL_Init(SDL_INIT_VIDEO);
  s.window = KEngine::createWindow();
  if (!s.window->createGameWindow(1280, 720, 32, true, "bench")) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    std::exit(1);
  }
  s.font = std::make_unique<Font>();
  s.font->loadTrueTypeFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0);
  s.font->setHeight(16);
  for (int i = 0; i < kLabels; ++i) {
    auto label = std::make_unique<HGUI::Label>();
    label->setFont(s.font.get());
    label->setText("Score " + std::to_string(1000 * i));
    s.labels.push_back(std::move(label));
  }
  for (int i = 0; i < kBoxes; ++i) {
    auto box = std::make_unique<HGUI::TextBox>(0, 2);
    box->setFont(s.font.get());
    box->setSize(300, 200);
    box->setText(kWords + kWords + kWords);
    s.boxes.push_back(std::move(box));
  }
}

void tearDown() {
  Scene &s = scene();
  s.labels.clear();
  s.boxes.clear();
  s.font.reset();
  delete s.window;
  KMain::shutDownSdl();
  if (!s.folder.empty())
    std::filesystem::remove_all(s.folder);
}

void tickAll(Scene &s) {
  for (auto &l : s.labels)
    l->update();
  for (auto &b : s.boxes)
    b->update();
}

void BM_TextWidgetsUnchanged(benchmark::State &state) {
  Scene &s = scene();
  for (auto _ : state)
    tickAll(s);
}

void BM_TextWidgetsChangingEveryTick(benchmark::State &state) {
  Scene &s = scene();
  int n = 0;
  for (auto _ : state) {
    ++n;
    for (int i = 0; i < kLabels; ++i)
      s.labels[i]->setText("Score " + std::to_string(1000 * i + n));
    for (auto &b : s.boxes)
      b->setText((n % 2 ? "A " : "B ") + kWords + kWords + kWords);
    tickAll(s);
  }
}

BENCHMARK(BM_TextWidgetsUnchanged);
BENCHMARK(BM_TextWidgetsChangingEveryTick);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  setUp();
  benchmark::RunSpecifiedBenchmarks();
  tearDown();
  benchmark::Shutdown();
  return 0;
}
