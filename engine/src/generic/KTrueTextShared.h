#pragma once
// What the pieces of KTrueText share (its faces, glyph rendering and
// atlases); included only by KTrueText*.cpp.
#include "engine/src/generic/KTrueText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ktruetext {

const uint32_t kReplacement = 0xFFFD;
const uint32_t kByteOrderMark = 0xFEFF;

// The same flags place, render and copy a glyph: its bitmap is rendered
// once and copied from that rendering.
const FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;

// Every library, the main one and each worker's, is made here: whatever
// library-wide setting one gets, all get, or glyphs rendered ahead would
// differ from those rendered on the main thread.
inline FT_Error newLibrary(FT_Library *library) { return FT_Init_FreeType(library); }

inline float roundHalfUp(float v) { return std::floor(v + 0.5f); }

// Half-resolution fonts draw in a world view scaled by 2: positions halve
// (integers toward zero, floats exactly).
template <typename... T> void halve(T &...values) { ((values /= 2), ...); }

// Every atlas alive, for fonts that can share one.
std::vector<std::weak_ptr<void>> &sharedAtlases();

// What buildAtlas reads of one loaded glyph.
struct RenderedGlyph {
  uint32_t codePoint = 0;
  int width = 0, rows = 0;
  bool readable = true;          // a pixel mode coverageRow knows
  std::vector<uint8_t> coverage; // rows * width, when readable
  FT_Pos advance = 0;
  FT_Int left = 0, top = 0;
};

// Loads the glyph of a code point at the face's active size and copies it
// out; false for a code point the atlas leaves out. The main thread and the
// workers both render through here, so their glyphs are the same. Without
// pixels the glyph is only placed: FreeType sizes its bitmap as rendering
// would, without drawing it.
bool renderGlyph(FT_Face face, uint32_t c, RenderedGlyph &out, bool pixels = true);

// The order buildAtlas renders in: the replacement glyph first, so that it
// exists even when the atlas fills up.
std::vector<uint32_t> renderOrder(const std::vector<uint32_t> &codePoints);

} // namespace ktruetext

struct KTrueText::SharedFace {
  std::string name;
  const KResourceArchive *archive = nullptr; // null for the plain folder
  long size = 0;
  // The whole file, read once; FreeType reads it in place. Empty for a
  // file past the limit, which is read through the stream instead.
  // Shared with the workers rendering glyphs ahead from it.
  std::shared_ptr<unsigned char[]> bytes;
  FT_StreamRec stream;
  KResource *file = nullptr;
  FT_Face face = nullptr;
  int users = 0;
};

// The glyphs of one size and code-point order, in that order; code points
// the face lacks or cannot load are left out, as buildAtlas leaves them.
struct KTrueText::Ahead {
  int pixels = 0;
  std::vector<uint32_t> codePoints;
  FT_Pos ascender = 0, height = 0; // the size's metrics, to check against
  std::vector<ktruetext::RenderedGlyph> glyphs;
};
