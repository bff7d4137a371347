/*
 * Reads hexadecimal colour text and converts between RGB and HSV, with hue as a fraction of a full
 * turn. The functions hold no state, and the conversions skip output pointers that are null.
 */
#include "gui/util/ColourUtils.h"

#include <algorithm>
#include <cmath>

int hexDigitValue(char c) {
  if (c >= '1' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return 0;
}

void hexToRgb(const std::string &text, float *r, float *g, float *b) {
  // "ff8000" gives 1, about 0.5 and 0. No prefix is skipped: the digits must start at the first
  // character.
  auto pair = [&text](size_t i) {
    char hi = i < text.size() ? text[i] : '0';
    char lo = i + 1 < text.size() ? text[i + 1] : '0';
    return (16 * hexDigitValue(hi) + hexDigitValue(lo)) / 255.0f;
  };
  if (r)
    *r = pair(0);
  if (g)
    *g = pair(2);
  if (b)
    *b = pair(4);
}

void hsvToRgb(float h, float s, float v, float *r, float *g, float *b) {
  float outR, outG, outB;
  if (std::fabs(s) < 0.001f) {
    outR = outG = outB = v;
  } else {
    float h6 = h * 6.0f;
    if (std::fabs(h6 - 6.0f) < 0.001f)
      h6 = 0.0f;
    // Hue outside 0..1 (or NaN) falls into the last sector, as any sector
    // number beyond 4 does.
    int i = (h6 >= 0.0f && h6 < 6.0f) ? static_cast<int>(h6) : 5;
    // f is the position inside the sector: h = 0.25 gives h6 = 1.5, sector 1 and f = 0.5, so s = v
    // = 1 yields (0.5, 1, 0).
    float f = h6 - static_cast<float>(i);
    float p = (1.0f - s) * v;
    float q = (1.0f - f * s) * v;
    float t = (1.0f - (1.0f - f) * s) * v;
    switch (i) {
    case 0: outR = v; outG = t; outB = p; break;
    case 1: outR = q; outG = v; outB = p; break;
    case 2: outR = p; outG = v; outB = t; break;
    case 3: outR = p; outG = q; outB = v; break;
    case 4: outR = t; outG = p; outB = v; break;
    default: outR = v; outG = p; outB = q; break;
    }
  }
  if (r)
    *r = outR;
  if (g)
    *g = outG;
  if (b)
    *b = outB;
}

void rgbToHsv(float r, float g, float b, float *h, float *s, float *v) {
  float mx = std::max(r, std::max(g, b));
  float mn = std::min(r, std::min(g, b));
  float d = mx - mn;
  float outH = 0.0f, outS = 0.0f;
  // Greys keep hue and saturation 0, which also avoids dividing by a d of zero.
  if (std::fabs(d) >= 0.001f) {
    outS = d / mx;
    float kr = ((mx - r) / 6.0f + d / 2.0f) / d;
    float kg = ((mx - g) / 6.0f + d / 2.0f) / d;
    float kb = ((mx - b) / 6.0f + d / 2.0f) / d;
    // The d / 2 terms cancel, leaving an offset from the strongest channel's own hue. (1, 0.5, 0)
    // gives 1/12; (1, 0, 0.5) gives -1/12, which becomes 11/12 below.
    if (std::fabs(mx - r) < 0.001f)
      outH = kb - kg;
    else if (std::fabs(mx - g) < 0.001f)
      outH = 1.0f / 3.0f + kr - kb;
    else
      outH = 2.0f / 3.0f + kg - kr;
    if (outH < 0.0f)
      outH += 1.0f;
    if (outH > 1.0f)
      outH -= 1.0f;
  }
  if (h)
    *h = outH;
  if (s)
    *s = outS;
  if (v)
    *v = mx;
}
