/*
 * Turns a sequence of Unicode code points into a colour picture: HarfBuzz joins the sequence into
 * a glyph, FreeType loads its bitmap, and the pixels are copied to a Canvas. If the font cannot be
 * opened or used, problem_ says why and face_ is not set, and picture then returns an empty
 * canvas.
 */
#include "tools/contentgen/EmojiFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cstdlib>

namespace contentgen {

struct EmojiFont::Library {
  FT_Library ft = nullptr;
  ~Library() {
    if (ft)
      FT_Done_FreeType(ft);
  }
};

std::string EmojiFont::defaultPath() {
  // An empty variable counts as unset.
  const char *path = std::getenv("CONTENTGEN_EMOJI_FONT");
  return path && *path ? path : "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
}

EmojiFont &EmojiFont::instance() {
  // Built on the first call, so later changes to the environment variable have no effect.
  static EmojiFont font(defaultPath());
  return font;
}

EmojiFont::EmojiFont(const std::string &path) : library_(new Library) {
  if (FT_Init_FreeType(&library_->ft) != 0) {
    // Keeps ~Library from closing a library that never started.
    library_->ft = nullptr;
    problem_ = "FreeType did not start";
    return;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library_->ft, path.c_str(), 0, &face) != 0) {
    problem_ = path + " cannot be read";
    return;
  }
  // A bitmap font: its one strike is chosen, never scaled.
  if (!FT_HAS_COLOR(face) || face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) {
    FT_Done_Face(face);
    problem_ = path + " holds no colour pictures";
    return;
  }
  face_ = face;
  shaper_ = hb_ft_font_create_referenced(face);
}

// The shaper holds its own reference to the face, so both are released here, while FreeType is
// still running.
EmojiFont::~EmojiFont() {
  if (shaper_)
    hb_font_destroy(static_cast<hb_font_t *>(shaper_));
  if (face_)
    FT_Done_Face(static_cast<FT_Face>(face_));
}

Canvas EmojiFont::picture(const std::vector<uint32_t> &codepoints) const {
  if (!face_ || codepoints.empty())
    return Canvas();
  FT_Face face = static_cast<FT_Face>(face_);
  hb_buffer_t *buffer = hb_buffer_create();
  for (size_t i = 0; i < codepoints.size(); ++i)
    hb_buffer_add(buffer, codepoints[i], unsigned(i));
  hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
  // hb_shape needs a direction and script, which are derived here from the buffer's text.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(static_cast<hb_font_t *>(shaper_), buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t *glyphs = hb_buffer_get_glyph_infos(buffer, &count);
  // A sequence the font does not join comes out as several glyphs: that is
  // not the picture asked for.
  const unsigned glyph = count == 1 ? glyphs[0].codepoint : 0;
  // The glyph array belongs to the buffer, so the index is taken out before this.
  hb_buffer_destroy(buffer);
  if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0)
    return Canvas();
  if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
    return Canvas();
  const FT_Bitmap &bitmap = face->glyph->bitmap;
  // Only four-byte colour pixels fit the loop below; a rendered outline comes out grey and is
  // refused here.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0)
    return Canvas();
  Canvas out(int(bitmap.width), int(bitmap.rows));
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    // pitch is the signed step between rows and may differ from width * 4.
    const unsigned char *row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      const unsigned char *p = row + x * 4;
      const unsigned a = p[3];
      // Skipping also avoids dividing by zero; the canvas starts out transparent.
      if (a == 0)
        continue;
      // Premultiplied in the font; straight on our canvas.
      auto straight = [a](unsigned v) { return uint8_t(std::min(255u, (v * 255 + a / 2) / a)); };
      // Source bytes are blue, green, red, alpha, hence the reversed order. With alpha 128, a
      // stored 64 becomes (64 * 255 + 64) / 128 = 128.
      out.set(int(x), int(y), Rgba(straight(p[2]), straight(p[1]), straight(p[0]), uint8_t(a)));
    }
  }
  return out;
}

} // namespace contentgen
