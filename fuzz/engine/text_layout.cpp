// Arbitrary bytes through the text decoders, the glyph set and the
// multi-line layout. The first byte picks the encoding and the alignment;
// the rest is the text (zero-terminated here for every unit size). The
// font lives for the whole run.
#include "engine/src/generic/KTrueText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

KTrueText *sharedFont() {
  static KTrueText *font = [] {
    KTrueText::buildGlyphSet(0, nullptr, 1);
    auto *f = new KTrueText("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    f->setHeightPix(16);
    return f;
  }();
  return font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const int encoding = data[0] % 6;
  const int alignment = (data[0] / 6) % 6;
  std::vector<char> text(data + 1, data + size);
  text.resize(text.size() + 8, 0); // a whole zero unit of any size

  // Forward and backward walks agree and stay inside the text.
  long pos = 0;
  std::vector<uint32_t> forward;
  while (uint32_t c = KTrueText::getNextCodePoint(encoding, text.data(), &pos, true))
    forward.push_back(c);
  size_t n = forward.size();
  while (uint32_t c = KTrueText::getNextCodePoint(encoding, text.data(), &pos, false)) {
    if (n == 0 || forward[--n] != c)
      std::abort();
  }
  if (n != 0 || pos != 0)
    std::abort();

  KTrueText *font = sharedFont();
  font->getStringWidth(text.data(), 0, 1, encoding);
  int x = 0, y = 0;
  font->getCharacterSpan(text.data(), 0, 0, 0, 1, static_cast<int>(forward.size() / 2), &x, &y, encoding);
  font->getCharacterIndexAt(text.data(), 0, 0, 0, 0, 40, true, encoding);
  if (encoding == 1) {
    const int width = 20 + data[0];
    font->multilineOp0(text.data(), 0, width, 0, alignment, 0, -1);
    font->multilineOp5(text.data(), 0, width, 0, alignment, 0, -1);
    int l, t, r, b;
    font->multilineOp3(text.data(), 0, width, 0, alignment, 0, -1, static_cast<int>(forward.size() / 2), &l, &t,
                       &r, &b);
    font->multilineOp4(text.data(), 0, width, 0, alignment, 0, -1, width / 2, 30);
    const char *texts[] = {text.data()};
    KTrueText::buildGlyphSet(1, texts, encoding);
  }
  return 0;
}
