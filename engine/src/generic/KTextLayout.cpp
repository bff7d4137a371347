// Multi-line text: paragraphs at line feeds, wrapped at blanks (or at any
// character for the break-anywhere alignments and East Asian text),
// aligned or justified. One routine serves measuring, drawing and hit
// tests, so they always agree.
#include "engine/src/generic/KTrueText.h"

#include <algorithm>
#include <cmath>

namespace {

// Lays text out line by line and hands each finished line to the font's single-line methods to be
// measured, drawn or hit-tested. The multiline methods at the end only fill a Layout with an op
// and its inputs. layout() then walks the text once: it reads a paragraph into cps and origin,
// cuts it into lines and switches on the op for each line. Hit-test results travel back in the
// same Layout. Justified lines go through the font's own spaceExtra_, which is set again for each
// line and cleared at the end.
const int kBufferSize = 4096;
// A paragraph keeps at most 4094 code points, so the terminator written at cps[lineEnd] stays
// inside the buffer even when lineEnd equals n. Code points beyond that are dropped but still
// counted in textIndex.
const int kMaxParagraph = kBufferSize - 2;

enum LayoutOp { kHeight = 0, kDraw = 1, kDrawClipped = 2, kCharRect = 3, kCharAt = 4, kWidest = 5 };

bool isBlank(uint32_t c) { return c == 32 || c == 9; }

// Tabs (9) are dropped along with the other control characters. 0 and line feed (10) are left out
// of the ranges because the reading loop handles both before it asks here.
bool isSkipped(uint32_t c) { return (c >= 1 && c <= 9) || (c >= 11 && c <= 31) || c == 0xFEFF; }

} // namespace

// Alignment 1 is right and 2 is centred; 3 to 5 justify, 4 and 5 also break at any character, and
// 5 keeps the blanks at line ends. Any other value starts lines at x1.
struct KTrueText::Layout {
  Layout(int op, const char *text, float x1, float x2, float y, int alignment, float spacing, int lineHeight)
      : op(op), text(text), x1(x1), x2(x2), y(y), alignment(alignment), spacing(spacing),
        lineHeight(lineHeight) {}
  int op;
  const char *text;
  float x1, x2, y;
  int alignment;
  float spacing;
  int lineHeight;
  // Clipped drawing: the clip rectangle and the callback.
  float clipX1 = 0, clipY1 = 0, clipX2 = 0, clipY2 = 0;
  int charIndex = -1;
  KTextCharCallback callback = nullptr;
  void *user = nullptr;
  // Hit tests.
  int *left = nullptr, *top = nullptr, *right = nullptr, *bottom = nullptr;
  float pointX = 0, pointY = 0;
  bool found = false;
  int index = -1;
};

int KTrueText::layout(Layout &job) {
  if (!job.text || !ready())
    return job.op == kCharAt ? -1 : 0;

  const float f = resolutionFactor();
  // Only a negative line height means the font's own; 0 is taken as given and leaves lines just
  // lineSpacing_ apart.
  const float lineHeight = job.lineHeight < 0 ? static_cast<float>(getHeightPix()) : job.lineHeight;
  const float lineAdvance = lineHeight + lineSpacing_;
  const float available = job.x2 - job.x1;
  const float userSpaceExtra = spaceExtra_;
  const bool justifying = job.alignment >= 3 && job.alignment <= 5;

  uint32_t cps[kBufferSize];
  int origin[kBufferSize]; // index of each kept code point in the whole text
  float y = job.y;
  float widest = 0;
  long pos = 0;
  // Counts code points, skipped ones included, while pos moves in units of the encoding. Character
  // indexes passed in and handed back are on this count.
  int textIndex = 0;
  bool more = true;

  while (more) {
    // One paragraph.
    const int paragraphStart = textIndex;
    int n = 0;
    int paragraphEnd; // index of its line feed, or the text's length
    for (;;) {
      uint32_t c = getNextCodePoint(setEncoding_, job.text, &pos, true);
      if (c == 0) {
        more = false;
        paragraphEnd = textIndex;
        break;
      }
      int at = textIndex++;
      if (c == 10) {
        paragraphEnd = at;
        break;
      }
      if (isSkipped(c) || n >= kMaxParagraph)
        continue;
      cps[n] = c;
      origin[n] = at;
      ++n;
    }

    // Declared outside the line loop on purpose: once a character from U+1000 to U+FFFF is met,
    // the rest of the paragraph may break anywhere, later lines included.
    bool breakAnywhere = job.alignment == 4 || job.alignment == 5;
    int s = 0;
    // Runs at least once, so an empty paragraph still takes up a line: a text of "a" and a line
    // feed is two lines high.
    do {
      // Fill one visual line from s.
      int end = n;
      float width = 0;
      int candidate = -1;
      for (int i = s; i < n; ++i) {
        uint32_t c = cps[i];
        if (c >= 0x1000 && c <= 0xFFFF)
          breakAnywhere = true;
        // Noted before the width is added, so the character that overflows can itself start the
        // next line. With 10-pixel characters and 30 available, "ab cd" has its candidate at 2,
        // overflows at index 3 and ends the line at 2.
        if (i > s && (isBlank(c) || breakAnywhere))
          candidate = i;
        width += getCharWidth(c, job.spacing);
        if (width > available) {
          if (candidate > s)
            end = candidate;
          else if (breakAnywhere)
            end = s + 1; // a character wider than the line stands alone
          // else: a word longer than the line is not split; the line
          // takes the rest of the paragraph.
          break;
        }
      }
      int lineEnd = end;
      int next = end;
      // Blanks around the break belong to neither line: lineEnd steps back over them for drawing
      // and next steps forward over them. In "ab cd" cut at 2, lineEnd stays 2 and next becomes 3.
      if (job.alignment != 5) {
        while (lineEnd > s && isBlank(cps[lineEnd - 1]))
          --lineEnd;
        while (next < n && isBlank(cps[next]))
          ++next;
      }
      const int count = lineEnd - s;

      const uint32_t saved = cps[lineEnd];
      // The single-line methods read up to a 0, so the line is ended in place and passed as 32-bit
      // text (encoding 5). The overwritten entry may be the next line's first character, hence the
      // restore after the switch.
      cps[lineEnd] = 0;
      const char *line = reinterpret_cast<const char *>(&cps[s]);

      float lineWidth = getStringWidth(line, job.spacing, 1, 5);
      float spacing = job.spacing;
      spaceExtra_ = userSpaceExtra;
      // A line that runs to the end of its paragraph fails this test and keeps its natural
      // spacing.
      if (justifying && lineEnd + 2 <= n) {
        // Divided by f because widths are multiplied by it again later. With f = 1, 100 available
        // and a line of 90, the spare 10 adds 2 to each of the 5 gaps between 6 characters, or 5
        // to each of 2 blanks.
        float spare = (available - lineWidth) / f;
        if (breakAnywhere) {
          if (count >= 2)
            spacing += spare / static_cast<float>(count - 1);
        } else {
          int blanks = static_cast<int>(std::count(&cps[s], &cps[lineEnd], 32u));
          if (blanks > 0)
            spaceExtra_ = spare / static_cast<float>(blanks);
        }
      }
      float x = job.alignment == 1   ? job.x2 - lineWidth
                : job.alignment == 2 ? job.x1 + (available - lineWidth) / 2
                                     : job.x1;
      x = std::floor(x + 0.5f);
      widest = std::max(widest, lineWidth);

      // The characters this line answers for: from its first one up to the
      // next line's first; the paragraph's last line also takes its line
      // feed (or the end of the text).
      const int first = s == 0 ? paragraphStart : origin[s];
      // In "ab cd" wrapped after "ab", the first line answers for indexes 0 to 2 and the second
      // starts at 3, so the blank at the break still has a line.
      const int last = next < n ? origin[next] : paragraphEnd + 1;
      int local = -1;
      // Turns a whole-text index into a position in this line by counting the kept characters
      // before it. An index on a trimmed blank gives count, the place just after the last
      // character.
      if (job.charIndex >= first && job.charIndex < last)
        local = static_cast<int>(std::count_if(&origin[s], &origin[lineEnd],
                                               [&](int o) { return o < job.charIndex; }));

      switch (job.op) {
      case kDraw:
        drawStringLeft(line, static_cast<int>(x), static_cast<int>(std::floor(y + 0.5f)), spacing, 5);
        break;
      case kDrawClipped:
        // The pen is passed as an offset from the clip rectangle's corner, and only the line
        // holding charIndex gets the callback.
        drawStringInRectF(line, job.clipX1, job.clipY1, job.clipX2, job.clipY2, x - job.clipX1, y - job.clipY1,
                          spacing, local, local >= 0 ? job.callback : nullptr, job.user, 5);
        break;
      case kCharRect:
        if (local >= 0 && !job.found) {
          float l = 0, r = 0;
          if (getCharacterSpanF(line, x, y, 0, spacing, local, &l, &r, 5)) {
            job.found = true;
            *job.left = static_cast<int>(l);
            *job.top = static_cast<int>(y);
            *job.right = static_cast<int>(r);
            *job.bottom = static_cast<int>(y + lineHeight);
          }
        }
        break;
      case kCharAt:
        if (job.index < 0 && job.pointY >= y && job.pointY < y + lineAdvance) {
          int at = getCharacterIndexAtF(line, x, y, 0, spacing, job.pointX, true, 5);
          // A hit outside the line's characters answers with the first one after its visible part,
          // or with the paragraph's end when nothing follows.
          if (at >= 0 && at < count)
            job.index = origin[s + at];
          else
            job.index = lineEnd < n ? origin[lineEnd] : paragraphEnd;
        }
        break;
      default:
        break;
      }
      cps[lineEnd] = saved;

      y += lineAdvance;
      s = next;
    } while (s < n);
  }

  // The extra given to setSpaceExtra therefore lasts for one layout; the next starts from 0 unless
  // it is set again.
  spaceExtra_ = 0;
  switch (job.op) {
  case kWidest:
    return static_cast<int>(widest);
  case kCharRect:
    return job.found ? 1 : 0;
  case kCharAt:
    return job.index;
  case kHeight:
    // The spacing after the last line does not count: three lines of 20 with spacing 4 advance y
    // by 72 and answer 68.
    return static_cast<int>(y - lineSpacing_ - job.y);
  default:
    return static_cast<int>(y - lineSpacing_);
  }
}

int KTrueText::drawMultiline(const char *text, int x1, int x2, int y, int alignment, float spacing,
                             int lineHeight) {
  Layout job(kDraw, text, x1, x2, y, alignment, spacing, lineHeight);
  return layout(job);
}

// Can exceed x2 - x1, since a word that does not fit is measured at its full width.
int KTrueText::multilineOp5(const char *text, int x1, int x2, int y, int alignment, float spacing,
                            int lineHeight) {
  Layout job(kWidest, text, x1, x2, y, alignment, spacing, lineHeight);
  return layout(job);
}

int KTrueText::multilineOp0(const char *text, int x1, int x2, int y, int alignment, float spacing,
                            int lineHeight) {
  Layout job(kHeight, text, x1, x2, y, alignment, spacing, lineHeight);
  return layout(job);
}

int KTrueText::multilineOp2(const char *text, int x1, int y1, int x2, int y2, int xOffset, int yOffset,
                            int alignment, float spacing, int lineHeight, int charIndex,
                            KTextCharCallback callback, void *user) {
  // The offsets move the text but not the clip rectangle, and the wrapping width stays x2 - x1.
  Layout job(kDrawClipped, text, static_cast<float>(x1 + xOffset),
                               static_cast<float>(x2 + xOffset), static_cast<float>(y1 + yOffset), alignment,
                               spacing, lineHeight);
  job.clipX1 = x1;
  job.clipY1 = y1;
  job.clipX2 = x2;
  job.clipY2 = y2;
  job.charIndex = charIndex;
  job.callback = callback;
  job.user = user;
  return layout(job);
}

// The four outputs are written only when the character is found; on false they keep what the
// caller had in them.
bool KTrueText::multilineOp3(const char *text, int x1, int x2, int y, int alignment, float spacing,
                             int lineHeight, int charIndex, int *left, int *top, int *right, int *bottom) {
  if (!left || !top || !right || !bottom)
    return false;
  Layout job(kCharRect, text, x1, x2, y, alignment, spacing, lineHeight);
  job.charIndex = charIndex;
  job.left = left;
  job.top = top;
  job.right = right;
  job.bottom = bottom;
  return layout(job) != 0;
}

// Answers -1 when the point lies above the first line or below the last.
int KTrueText::multilineOp4(const char *text, int x1, int x2, int y, int alignment, float spacing,
                            int lineHeight, int pointX, int pointY) {
  Layout job(kCharAt, text, x1, x2, y, alignment, spacing, lineHeight);
  job.pointX = static_cast<float>(pointX);
  job.pointY = static_cast<float>(pointY);
  return layout(job);
}
