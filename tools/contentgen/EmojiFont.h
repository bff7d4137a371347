#pragma once
// Pictures from Debian's colour emoji font (Noto Color Emoji, SIL Open Font
// License 1.1): each a 136 x 128 colour bitmap that FreeType renders from the
// font's one strike. A picture named by a joined sequence of characters (a
// scientist is a person, a joiner and a microscope) is the font's one glyph
// for the whole sequence, which HarfBuzz finds.
#include "tools/contentgen/ContentCanvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace contentgen {

class EmojiFont {
public:
  // The system's font, or the file CONTENTGEN_EMOJI_FONT names.
  static EmojiFont &instance();
  static std::string defaultPath();

  explicit EmojiFont(const std::string &path);
  ~EmojiFont();
  EmojiFont(const EmojiFont &) = delete;
  EmojiFont &operator=(const EmojiFont &) = delete;

  bool available() const { return face_ != nullptr; }
  // Why it is not available, in a few words.
  const std::string &problem() const { return problem_; }
  // The picture for a sequence of code points, straight (not premultiplied)
  // RGBA at the font's own size; an empty canvas when the font has no single
  // glyph for the sequence.
  Canvas picture(const std::vector<uint32_t> &codepoints) const;

private:
  struct Library;
  std::unique_ptr<Library> library_;
  void *face_ = nullptr;   // FT_Face
  void *shaper_ = nullptr; // hb_font_t
  std::string problem_;
};

} // namespace contentgen
