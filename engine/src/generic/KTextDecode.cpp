// Code-point decoding of the six text encodings and the process-wide glyph
// set every font renders.
#include "engine/src/generic/KTrueText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const uint32_t kReplacement = 0xFFFD;
const uint32_t kByteOrderMark = 0xFEFF;

struct GlyphSet {
  int encoding = 0;
  std::vector<uint32_t> codePoints;
  unsigned long serial = 0;
  GlyphSet() {
    for (uint32_t c = 32; c <= 255; ++c)
      codePoints.push_back(c);
    codePoints.push_back(kReplacement);
  }
};

GlyphSet &glyphSet() {
  static GlyphSet set;
  return set;
}

uint16_t readUnit(const char *text, long index, int encoding) {
  unsigned char b[2];
  std::memcpy(b, text + index * 2, 2);
  uint16_t native;
  std::memcpy(&native, b, 2);
  switch (encoding) {
  case 3: // little-endian whatever the machine
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  case 4: // the machine's order, bytes swapped
    return static_cast<uint16_t>((native >> 8) | (native << 8));
  default:
    return native;
  }
}

bool isHigh(uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
uint32_t combine(uint16_t high, uint16_t low) {
  return 0x10000 + ((static_cast<uint32_t>(high) - 0xD800) << 10) + (low - 0xDC00);
}

// One UTF-8 character starting at text[at]; *length gets the bytes it
// takes. A needed byte of 0 ends the text (answer 0). A lead byte without
// its continuation bytes, an overlong form or a value past U+10FFFF is
// malformed: its first byte counts alone, as itself.
uint32_t decodeUtf8(const unsigned char *text, long at, long *length) {
  unsigned char lead = text[at];
  *length = 1;
  int extra;
  uint32_t value;
  if (lead < 0x80)
    return lead;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return lead;
  }
  // One byte at a time: never look past the terminating 0.
  for (int i = 1; i <= extra; ++i) {
    unsigned char next = text[at + i];
    if (next == 0) {
      *length = 0;
      return 0;
    }
    if ((next & 0xC0) != 0x80)
      return lead;
    value = (value << 6) | (next & 0x3F);
  }
  static const uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
  if (value < smallest[extra] || value > 0x10FFFF)
    return lead;
  *length = extra + 1;
  return value;
}

} // namespace

uint32_t KTrueText::getNextCodePoint(int encoding, const char *text, long *position, bool forward) {
  if (text == nullptr || position == nullptr || *position < 0 || encoding < 0 || encoding > 5)
    return 0;
  long pos = *position;
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);

  if (!forward && pos == 0)
    return 0;

  switch (encoding) {
  case 0: {
    if (forward) {
      uint32_t c = bytes[pos];
      if (c != 0)
        *position = pos + 1;
      return c;
    }
    *position = pos - 1;
    return bytes[pos - 1];
  }
  case 5: {
    uint32_t c;
    if (forward) {
      std::memcpy(&c, text + pos * 4, 4);
      if (c != 0)
        *position = pos + 1;
      return c;
    }
    std::memcpy(&c, text + (pos - 1) * 4, 4);
    *position = pos - 1;
    return c;
  }
  case 1: {
    if (forward) {
      long length;
      uint32_t c = decodeUtf8(bytes, pos, &length);
      if (c != 0)
        *position = pos + length;
      return c;
    }
    // Back to the lead byte (at most 3 continuation bytes, never before the
    // start); the sequence counts only when it ends exactly here, otherwise
    // the last byte stands alone.
    long lead = pos - 1;
    while (lead > 0 && pos - lead < 4 && (bytes[lead] & 0xC0) == 0x80)
      --lead;
    long length;
    uint32_t c = decodeUtf8(bytes, lead, &length);
    if (c != 0 && lead + length == pos) {
      *position = lead;
      return c;
    }
    *position = pos - 1;
    return bytes[pos - 1];
  }
  default: { // 2, 3, 4: UTF-16
    if (forward) {
      uint16_t u = readUnit(text, pos, encoding);
      if (u == 0)
        return 0;
      if (isHigh(u)) {
        uint16_t low = readUnit(text, pos + 1, encoding);
        if (isLow(low)) {
          *position = pos + 2;
          return combine(u, low);
        }
      }
      *position = pos + 1;
      return u;
    }
    uint16_t u = readUnit(text, pos - 1, encoding);
    if (isLow(u) && pos >= 2) {
      uint16_t high = readUnit(text, pos - 2, encoding);
      if (isHigh(high)) {
        *position = pos - 2;
        return combine(high, u);
      }
    }
    *position = pos - 1;
    return u;
  }
  }
}

bool KTrueText::buildGlyphSet(int count, const char *const *texts, int encoding) {
  GlyphSet &set = glyphSet();
  ++set.serial;
  set.encoding = encoding;
  set.codePoints.clear();
  set.codePoints.push_back(kReplacement);
  for (uint32_t c = 32; c <= 127; ++c)
    set.codePoints.push_back(c);

  // Membership over the whole Unicode range: string tables are long.
  std::vector<bool> present(0x110000, false);
  for (uint32_t c : set.codePoints)
    present[c] = true;

  bool complete = true;
  for (int i = 0; texts != nullptr && i < count; ++i) {
    if (texts[i] == nullptr)
      continue;
    long pos = 0;
    while (uint32_t c = getNextCodePoint(encoding, texts[i], &pos, true)) {
      if (c < 32 || c > 0x10FFFF || c == kByteOrderMark || c == kReplacement || present[c])
        continue;
      if (static_cast<int>(set.codePoints.size()) >= kMaxGlyphSet) {
        complete = false;
        continue;
      }
      present[c] = true;
      set.codePoints.push_back(c);
    }
  }
  std::sort(set.codePoints.begin(), set.codePoints.end());
  return complete;
}

unsigned long KTrueText::getGlyphSetSerial() { return glyphSet().serial; }

int KTrueText::getGlyphSetSize() { return static_cast<int>(glyphSet().codePoints.size()); }

int KTrueText::getGlyphSetEncoding() { return glyphSet().encoding; }

uint32_t KTrueText::getGlyphSetCodePoint(int index) {
  const GlyphSet &set = glyphSet();
  if (index < 0 || index >= static_cast<int>(set.codePoints.size()))
    return 0;
  return set.codePoints[index];
}
