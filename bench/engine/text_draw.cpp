// A screenful of text (about 4000 glyphs) from a warm atlas, against the
// same textured quads sent with bare SDL calls; prints the ratio.
// Runs headless on the dummy video driver unless SDL_VIDEODRIVER says
// otherwise.
#include "bench/support/BenchReport.h"
#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KGraphicSDL.h"
#include "engine/sdl/KMain.h"
#include "engine/src/generic/KTrueText.h"
#include "engine/sdl/KWindowSDL.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// Reads the glyph records for the bare-SDL side.
class KTrueTextInspector {
public:
  struct Quad {
    SDL_Texture *texture;
    SDL_Vertex v[4];
  };
  // The quads drawStringLeft sends for one line.
  static void lineQuads(KTrueText &f, const std::string &text, float x, float y, std::vector<Quad> *out) {
    float pen = x;
    for (unsigned char c : text) {
      int index = f.findGlyph(c);
      if (index < 0)
        continue;
      const KTrueText::Glyph &g = f.atlas_->glyphs[size_t(index)];
      KGraphicSDL *page = f.getPage(g.page);
      if (g.x2 > g.x1 && page) {
        float left = std::floor(pen + 0.5f) + g.xOffset, top = y + g.yOffset;
        float w = g.x2 + 1 - g.x1, h = g.y2 + 1 - g.y1;
        float size = page->getWidth();
        Quad q;
        q.texture = page->getTexture();
        const float xs[4] = {left, left + w, left, left + w};
        const float ys[4] = {top, top, top + h, top + h};
        const float us[4] = {g.x1, g.x2 + 1, g.x1, g.x2 + 1};
        const float vs[4] = {g.y1, g.y1, g.y2 + 1, g.y2 + 1};
        for (int i = 0; i < 4; ++i)
          q.v[i] = SDL_Vertex{{xs[i], ys[i]}, {255, 255, 255, 255}, {us[i] / size, vs[i] / size}};
        out->push_back(q);
      }
      pen += g.advance;
    }
  }
};

namespace {

const int kWidth = 1280, kHeight = 720, kLines = 40;

struct Scene {
  KWindowSDL *window = nullptr;
  KTrueText *font = nullptr;
  std::vector<std::string> lines;
  std::vector<KTrueTextInspector::Quad> quads;
  int glyphs = 0;
};

Scene &scene() {
  static Scene s;
  return s;
}

void setUp() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  Scene &s = scene();
  SDL_Init(SDL_INIT_VIDEO);
  s.window = KEngine::createWindow();
  if (!s.window->createGameWindow(kWidth, kHeight, 32, true, "bench")) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    std::exit(1);
  }
  KTrueText::buildGlyphSet(0, nullptr, 1);
  s.font = new KTrueText("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  s.font->setHeightPix(16);
  const std::string words = "The grey goo eats everything smaller than itself and grows by what it eats, level "
                            "after level. 0123456789 ";
  for (int i = 0; i < kLines; ++i) {
    std::string line = words.substr(i % 17) + words.substr(0, i % 17);
    s.lines.push_back(line);
    for (char c : line)
      s.glyphs += c != ' ';
  }
  for (int i = 0; i < kLines; ++i)
    s.font->drawStringLeft(s.lines[i].c_str(), 4, i * 18); // warms the atlas pages
  for (int i = 0; i < kLines; ++i)
    KTrueTextInspector::lineQuads(*s.font, s.lines[i], 4, static_cast<float>(i * 18), &s.quads);
  SDL_RenderFlush(s.window->getRenderer());
}

void tearDown() {
  Scene &s = scene();
  delete s.font;
  delete s.window;
  KMain::shutDownSdl();
}

// Each glyph as two triangles split from its top-left to its bottom-right
// corner, the split the engine sends for an unturned rectangle (and the one
// the software renderer copies as a rectangle).
void bareQuads(SDL_Renderer *r, const std::vector<KTrueTextInspector::Quad> &quads) {
  static const int indices[6] = {0, 1, 3, 0, 3, 2};
  for (const auto &q : quads)
    SDL_RenderGeometry(r, q.texture, q.v, 4, indices, 6);
}


// Pixels that differ between the engine's screen of text and the bare one.
size_t differingPixels() {
  Scene &s = scene();
  SDL_Renderer *r = s.window->getRenderer();
  SDL_RenderClear(r);
  for (int i = 0; i < kLines; ++i)
    s.font->drawStringLeft(s.lines[i].c_str(), 4, i * 18);
  std::vector<uint32_t> engine = benchreport::readPixels(r, kWidth, kHeight);
  SDL_RenderClear(r);
  bareQuads(r, s.quads);
  std::vector<uint32_t> bare = benchreport::readPixels(r, kWidth, kHeight);
  return benchreport::differingPixels(engine, bare);
}

void BM_TrueTextScreen(benchmark::State &state) {
  Scene &s = scene();
  SDL_Renderer *r = s.window->getRenderer();
  for (auto _ : state) {
    SDL_RenderClear(r);
    for (int i = 0; i < kLines; ++i)
      s.font->drawStringLeft(s.lines[i].c_str(), 4, i * 18);
    SDL_RenderFlush(r);
  }
  state.counters["glyphs"] = s.glyphs;
  state.SetItemsProcessed(state.iterations() * s.glyphs);
}

void BM_BareSdlQuads(benchmark::State &state) {
  Scene &s = scene();
  SDL_Renderer *r = s.window->getRenderer();
  for (auto _ : state) {
    SDL_RenderClear(r);
    bareQuads(r, s.quads);
    SDL_RenderFlush(r);
  }
  state.counters["quads"] = static_cast<double>(s.quads.size());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.quads.size()));
}


} // namespace

BENCHMARK(BM_TrueTextScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSdlQuads)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  setUp();
  std::printf("%d glyphs on screen, %zu quads\n", scene().glyphs, scene().quads.size());
  const size_t differ = differingPixels();
  std::printf("pixels differing between engine and bare: %zu\n", differ);
  benchreport::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double text = reporter.times["BM_TrueTextScreen"];
  double bare = reporter.times["BM_BareSdlQuads"];
  if (text > 0 && bare > 0)
    std::printf("KTrueText / bare SDL: %.2f\n", text / bare);
  tearDown();
  return differ == 0 ? 0 : 1;
}
