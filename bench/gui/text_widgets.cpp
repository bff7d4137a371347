// Labels and text boxes need their text's size every tick. A screen of 40
// labels and 4 wrapped text boxes ticked with unchanged texts (measured
// once, then remembered) against measuring the same texts with the same
// font every tick, as the widgets would without remembering. Both sides
// run interleaved in one benchmark (bench/support/SidePair.h); beforehand
// the program checks that the widgets hold the sizes the bare side
// measures, and fails if they do not.
// Goal: a tick of the widgets within 0.2 of measuring their texts.
// Runs headless on the dummy video driver unless SDL_VIDEODRIVER says
// otherwise; the debug log goes to a temporary folder.
#include "gui/text/Font.h"
#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextBox.h"

#include "bench/support/SidePair.h"

#include <SDL.h>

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

// What the widgets would measure every tick without remembering.
struct Measured {
  std::vector<int> widths, heights;
  bool operator==(const Measured &o) const { return widths == o.widths && heights == o.heights; }
};

void measureAll(Scene &s, Measured &out) {
  out.widths.clear();
  out.heights.clear();
  for (auto &l : s.labels)
    out.widths.push_back(s.font->getStringWidth(l->getText()));
  for (auto &b : s.boxes)
    out.heights.push_back(s.font->getMultilineHeight(b->getText(), b->getScreenLeft(), b->getScreenRight(),
                                                     b->getScreenTop(), 0, 0.0f, s.font->getHeight()));
}

// What the widgets hold after a tick.
Measured held(Scene &s) {
  Measured out;
  for (auto &l : s.labels)
    out.widths.push_back(l->getWidth());
  for (auto &b : s.boxes)
    out.heights.push_back(b->getContentHeight());
  return out;
}

} // namespace

int main(int argc, char **argv) {
  setUp();
  Scene &s = scene();
  tickAll(s);
  Measured bare;
  measureAll(s, bare);
  const bool same = held(s) == bare;
  std::printf("widget sizes %s the bare measures\n", same ? "match" : "DIFFER from");
  if (!same) {
    tearDown();
    return 1;
  }
  Measured scratch;
  sidepair::add("text_widgets/tick", 0.2, [&s] { tickAll(s); }, [&s, &scratch] { measureAll(s, scratch); });
  sidepair::run(argc, argv);
  tearDown();
  return 0;
}
