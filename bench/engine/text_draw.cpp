// A screenful of text (40 lines, 3520 glyphs) drawn by KTrueText
// against a fair bare drawer: the same font rendered by FreeType into an
// atlas of its own, laid out again every frame, one SDL_RenderCopy per
// glyph. Both sides run interleaved in one benchmark (bench/support/
// SidePair.h); before timing, the program checks that both leave the same
// pixels and fails if they do not.
// Goal: the engine's text within 1.1 of the bare drawer.
// Runs headless on the dummy video driver unless SDL_VIDEODRIVER says
// otherwise; tools/bench-instructions.sh text_draw counts instructions.
#include "bench/support/BenchReport.h"
#include "bench/support/BenchWindow.h"
#include "bench/support/SidePair.h"
#include "engine/sdl/KWindowSDL.h"
#include "engine/src/generic/KTrueText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char *const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kWidth = 1280, kHeight = 720, kLines = 40, kLineStep = 18, kPixels = 16;

// Text the way a program without the engine would draw it: FreeType
// renders the printable ASCII glyphs (and U+FFFD for the rest) once into a
// white atlas whose alpha is the coverage; every draw walks the string and
// copies each glyph's bitmap to the pen. Glyphs are hinted as the engine
// hints them, and no glyph reaches above the line top.
class BareText {
public:
  ~BareText() {
    if (texture_)
      SDL_DestroyTexture(texture_);
  }

  bool load(SDL_Renderer *renderer, const char *path, int pixels) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
      return false;
    bool ok = FT_New_Face(library, path, 0, &face) == 0 && FT_Set_Char_Size(face, 0, pixels * 64, 0, 0) == 0;
    if (ok)
      ok = build(renderer, face);
    if (face)
      FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
  }

  void draw(SDL_Renderer *renderer, const std::string &text, int x, int y) const {
    int pen = x;
    for (unsigned char c : text) {
      const Glyph &g = glyphs_[c < 128 ? c : 0];
      if (g.source.w > 0) {
        const SDL_Rect dest = {pen + g.left, y + g.top, g.source.w, g.source.h};
        SDL_RenderCopy(renderer, texture_, &g.source, &dest);
      }
      pen += g.advance;
    }
  }

private:
  struct Glyph {
    SDL_Rect source{0, 0, 0, 0};
    int left = 0, top = 0; // from the pen and the line top
    int advance = 0;
  };

  bool build(SDL_Renderer *renderer, FT_Face face) {
    constexpr int kAtlas = 256;
    std::vector<uint32_t> rgba(kAtlas * kAtlas, 0x00FFFFFFu); // white, alpha 0 (as bytes R G B A)
    const int ascender = int(face->size->metrics.ascender / 64);
    int x = 1, y = 1, rowHeight = 0, highest = 0;
    std::vector<int> tops(128, 0);
    for (uint32_t c = 0; c < 128; ++c) {
      const uint32_t codePoint = c == 0 ? 0xFFFD : c;
      if (c != 0 && c < 32)
        continue;
      if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return false;
      const FT_Bitmap &bm = face->glyph->bitmap;
      const int w = int(bm.width), h = int(bm.rows);
      if (x + w + 1 > kAtlas) {
        x = 1;
        y += rowHeight + 1;
        rowHeight = 0;
      }
      if (y + h + 1 > kAtlas)
        return false;
      for (int r = 0; r < h; ++r)
        for (int i = 0; i < w; ++i) {
          const uint8_t alpha = bm.buffer[r * bm.pitch + i];
          const uint8_t bytes[4] = {255, 255, 255, alpha};
          std::memcpy(&rgba[size_t((y + r) * kAtlas + x + i)], bytes, 4);
        }
      Glyph &g = glyphs_[c];
      g.source = {x, y, w, h};
      g.left = face->glyph->bitmap_left;
      tops[c] = face->glyph->bitmap_top;
      highest = std::max(highest, tops[c] - ascender);
      g.advance = int((face->glyph->advance.x + 32) / 64);
      x += w + 1;
      rowHeight = std::max(rowHeight, h);
    }
    for (uint32_t c = 0; c < 128; ++c)
      glyphs_[c].top = ascender - tops[c] + highest;
    for (uint32_t c = 1; c < 32; ++c)
      glyphs_[c] = glyphs_[0];
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kAtlas, kAtlas);
    if (!texture_ || SDL_UpdateTexture(texture_, nullptr, rgba.data(), kAtlas * 4) != 0)
      return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    return true;
  }

  Glyph glyphs_[128];
  SDL_Texture *texture_ = nullptr;
};

std::vector<std::string> screenLines() {
  const std::string words = "The grey goo eats everything smaller than itself and grows by what it eats, level "
                            "after level. 0123456789 ";
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i)
    lines.push_back(words.substr(size_t(i % 17)) + words.substr(0, size_t(i % 17)));
  return lines;
}

} // namespace

int main(int argc, char **argv) {
  KWindowSDL *window = openBenchWindow(kWidth, kHeight);
  if (!window)
    return 1;
  SDL_Renderer *renderer = window->getRenderer();
  KTrueText::buildGlyphSet(0, nullptr, 1);
  auto *font = new KTrueText(kFontPath);
  font->setHeightPix(kPixels);
  auto *bare = new BareText;
  if (!font->hasFace() || !bare->load(renderer, kFontPath, kPixels)) {
    std::fprintf(stderr, "cannot load %s\n", kFontPath);
    return 1;
  }
  const std::vector<std::string> lines = screenLines();
  int glyphs = 0;
  for (const std::string &line : lines)
    glyphs += int(std::count_if(line.begin(), line.end(), [](char c) { return c != ' '; }));

  auto engineFrame = [&] {
    for (int i = 0; i < kLines; ++i)
      font->drawStringLeft(lines[size_t(i)].c_str(), 4, i * kLineStep);
  };
  auto bareFrame = [&] {
    for (int i = 0; i < kLines; ++i)
      bare->draw(renderer, lines[size_t(i)], 4, i * kLineStep);
  };

  // Warms the atlas pages, then compares one frame of each side.
  engineFrame();
  finishBenchFrame(renderer);
  engineFrame();
  const std::vector<uint32_t> enginePixels = benchreport::readPixels(renderer, kWidth, kHeight);
  finishBenchFrame(renderer);
  bareFrame();
  const std::vector<uint32_t> barePixels = benchreport::readPixels(renderer, kWidth, kHeight);
  finishBenchFrame(renderer);
  const size_t differ = benchreport::differingPixels(enginePixels, barePixels);
  const size_t inked = size_t(std::count_if(enginePixels.begin(), enginePixels.end(),
                                            [&](uint32_t p) { return p != enginePixels[0]; }));
  std::printf("%d glyphs on screen, %zu pixels inked; pixels differing between engine and bare: %zu\n", glyphs,
              inked, differ);
  if (differ != 0 || inked == 0)
    return 1;

  sidepair::add("text/screen", 1.1,
                [&] {
                  engineFrame();
                  finishBenchFrame(renderer);
                },
                [&] {
                  bareFrame();
                  finishBenchFrame(renderer);
                });
  sidepair::run(argc, argv);
  delete bare;
  delete font;
  delete window;
  SDL_Quit();
  return 0;
}
