/*
 * Turns the rows of a text table into finished pictures drawn from an emoji font. The parser stops
 * with a ContentError at the first row it cannot read, and the table named at build time is loaded
 * once and then shared. Drawing takes a row through fixed steps: second picture, crop, disc, cut
 * to the ink, mirror, turn, squash, colours, rim and final size. Their order matters, since a step
 * works on the size and alpha left by the one before. Turning and resizing sample in premultiplied
 * colour and convert back per pixel.
 */
#include "tools/contentgen/PictureTable.h"

#include "tools/contentgen/Content.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace contentgen {

namespace {

const double kPi = 3.14159265358979323846;
// Pixels of light rim round a picture at the font's size.
const double kLightRim = 5;

// Hex code points joined by '-': "1f468-200d" gives 0x1F468 and 0x200D. One bad part empties the
// whole result and clears ok.
std::vector<uint32_t> codepointsOf(const std::string &text, bool &ok) {
  std::vector<uint32_t> out;
  // A final '-' is refused here because getline yields no empty last part for it, so the loop
  // would not notice.
  ok = !text.empty() && text.back() != '-';
  if (!ok)
    return out;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, '-');) {
    // Six hex digits are at most 0xFFFFFF, so stoul below can neither throw nor overflow 32 bits.
    if (part.empty() || part.size() > 6 ||
        part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      ok = false;
      return {};
    }
    out.push_back(uint32_t(std::stoul(part, nullptr, 16)));
  }
  ok = !out.empty();
  return out;
}

// Comma-separated numbers. ok is only ever cleared here, not set, so the caller must start it as
// true.
std::vector<double> numbersOf(const std::string &text, bool &ok) {
  std::vector<double> out;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    char *end = nullptr;
    const double v = std::strtod(part.c_str(), &end);
    // strtod stops at the first character it cannot use, so anything but the terminator at end
    // means trailing rubbish, as in "1.5x". It also accepts "inf" and "nan", which the last test
    // turns away.
    if (part.empty() || *end != '\0' || !std::isfinite(v)) {
      ok = false;
      return {};
    }
    out.push_back(v);
  }
  return out;
}

// Straight RGBA to premultiplied doubles and back, so that resampling does
// not bleed the colour of transparent pixels.
struct Premul {
  double r = 0, g = 0, b = 0, a = 0;
};
// Colour stays on the 0 to 255 scale but is weighted by alpha from 0 to 1: red 200 at alpha 128
// becomes about 100.4, and straight divides it back to 200.
Premul premul(const Rgba &p) {
  const double a = p.a / 255.0;
  return {p.r * a, p.g * a, p.b * a, a};
}
Rgba straight(const Premul &p) {
  // Below this alpha the byte would round to 0 anyway (0.0005 * 255 is about 0.13), and dividing
  // by it would blow up the colour.
  if (p.a <= 0.0005)
    return Rgba();
  auto ch = [&](double v) { return uint8_t(std::clamp(std::lround(v / p.a), 0L, 255L)); };
  return Rgba(ch(p.r), ch(p.g), ch(p.b), uint8_t(std::clamp(std::lround(p.a * 255), 0L, 255L)));
}

// x and y are in pixel units with centres at the halves: x = 0.5 is exactly pixel 0, x = 1.0 an
// even mix of pixels 0 and 1.
Premul sample(const Canvas &c, double x, double y) {
  // Bilinear at pixel centres; transparent outside.
  const double fx = x - 0.5, fy = y - 0.5;
  // floor and not a plain cast, which rounds towards zero: at fx = -0.3 the left neighbour must be
  // -1 with tx = 0.7, not 0 with a negative weight.
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const double tx = fx - x0, ty = fy - y0;
  Premul out;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const double w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
      const Premul p = premul(c.get(x0 + i, y0 + j));
      out.r += p.r * w, out.g += p.g * w, out.b += p.b * w, out.a += p.a * w;
    }
  return out;
}

} // namespace

Canvas mirrored(const Canvas &c) {
  Canvas out(c.width(), c.height());
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      out.set(c.width() - 1 - x, y, c.get(x, y));
  return out;
}

// Walks the target pixels and looks each up in the source, so the result has no holes. With y
// pointing down, a positive angle turns clockwise: at 90 degrees the pixel right of the centre is
// read from above the centre of the source.
Canvas turned(const Canvas &c, double degrees) {
  const double a = degrees * kPi / 180, ca = std::cos(a), sa = std::sin(a);
  // The box that holds the turned rectangle: 100 by 50 at 30 degrees needs 86.6 + 25, so 112 wide,
  // and 50 + 43.3, so 94 high.
  const int w = int(std::ceil(std::fabs(c.width() * ca) + std::fabs(c.height() * sa)));
  const int h = int(std::ceil(std::fabs(c.width() * sa) + std::fabs(c.height() * ca)));
  Canvas out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0;
      // Back from the turned picture into the source.
      const double sx = dx * ca + dy * sa + c.width() / 2.0,
                   sy = -dx * sa + dy * ca + c.height() / 2.0;
      out.set(x, y, straight(sample(c, sx, sy)));
    }
  return out;
}

Canvas resized(const Canvas &c, int w, int h) {
  // A squash or scale that rounds to 0 still leaves one pixel, and the divisions below never
  // divide by zero.
  w = std::max(w, 1), h = std::max(h, 1);
  Canvas out(w, h);
  const double sx = double(c.width()) / w, sy = double(c.height()) / h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Premul sum;
      double weight = 0;
      // Bilinear looks at four pixels only, which would skip source pixels when shrinking, so one
      // shrinking side is enough to choose the box filter for both.
      if (sx <= 1 && sy <= 1) {
        sum = sample(c, (x + 0.5) * sx, (y + 0.5) * sy);
        weight = 1;
      } else {
        // Every source pixel the target pixel covers, by how much.
        const double left = x * sx, right = (x + 1) * sx, top = y * sy, bottom = (y + 1) * sy;
        for (int yy = int(top); yy < int(std::ceil(bottom)); ++yy)
          for (int xx = int(left); xx < int(std::ceil(right)); ++xx) {
            // Overlap of source pixel xx with the span. From 5 wide to 2, sx is 2.5: target 0
            // spans 0 to 2.5 and takes pixels 0 and 1 whole and pixel 2 by half, while target 1
            // takes the other half.
            const double wx = std::min(right, xx + 1.0) - std::max(left, double(xx));
            const double wy = std::min(bottom, yy + 1.0) - std::max(top, double(yy));
            const Premul p = premul(c.get(xx, yy));
            const double wgt = std::max(0.0, wx) * std::max(0.0, wy);
            sum.r += p.r * wgt, sum.g += p.g * wgt, sum.b += p.b * wgt, sum.a += p.a * wgt;
            weight += wgt;
          }
      }
      // The sums are areas times colour, so they are divided by the area covered to give the
      // average.
      if (weight > 0)
        sum.r /= weight, sum.g /= weight, sum.b /= weight, sum.a /= weight;
      out.set(x, y, straight(sum));
    }
  return out;
}

// Ink is alpha above 8, so a faint haze does not hold the box open. Nothing above that gives an
// empty canvas.
Canvas croppedToInk(const Canvas &c) {
  int x0 = c.width(), y0 = c.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.get(x, y).a > 8)
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  if (x1 < 0)
    return Canvas();
  // Both corners are inclusive, hence the + 1.
  Canvas out(x1 - x0 + 1, y1 - y0 + 1);
  out.copy(c, -x0, -y0);
  return out;
}

// A const at namespace scope is private to its source file by default; the extern declaration in
// the header is what lets other files link to this one.
const Rgba kRimColour(250, 248, 240, 235);

// The canvas grows by pad on each side, so the result is larger than the input even where the rim
// stays blank.
Canvas outlined(const Canvas &c, double width, Rgba colour) {
  const int pad = int(std::ceil(width)) + 1;
  Canvas out(c.width() + 2 * pad, c.height() + 2 * pad);
  const int reach = int(std::ceil(width));
  // How much each neighbour within reach counts, row by row: the same for
  // every pixel.
  struct Tap {
    int dx;
    double weight;
  };
  std::vector<std::vector<Tap>> rows(size_t(2 * reach + 1));
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const double d = std::hypot(dx, dy);
      // Full weight up to width - 0.5, then a fade over one pixel for a smooth edge. At width 5, a
      // neighbour 4 away counts 1, one 5 away counts 0.5, and one at (5, 2), about 5.4 away,
      // counts 0.11.
      if (d <= width + 0.5)
        rows[size_t(dy + reach)].push_back({dx, std::clamp(width + 0.5 - d, 0.0, 1.0)});
    }
  // Each pixel as dark as the most opaque pixel within reach.
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      double cover = 0;
      for (int dy = -reach; dy <= reach && cover < 1; ++dy)
        for (const Tap &tap : rows[size_t(dy + reach)]) {
          const double a = c.get(x - pad + tap.dx, y - pad + dy).a / 255.0 * tap.weight;
          // The maximum and not the sum, so that many faint neighbours do not add up to a solid
          // rim. At 1 nothing can raise it, and the row loop ends early.
          cover = std::max(cover, a);
        }
      if (cover > 0)
        out.set(x, y, colour.withAlpha(uint8_t(std::lround(cover * colour.a))));
    }
  // The picture goes on last, over the rim colour that also lies beneath it.
  out.blit(c, pad, pad);
  return out;
}

Canvas fitted(const Canvas &c, int largest) {
  const int side = std::max(c.width(), c.height());
  // Only ever shrinks; a small picture comes back as it is, with no margin added.
  if (side <= largest || side == 0)
    return c;
  const double s = double(largest) / side;
  // 300 by 150 with largest 128 becomes 128 by 64. The floor of 1 keeps a long thin picture from
  // losing its short side.
  return resized(c, std::max(1, int(std::lround(c.width() * s))),
                 std::max(1, int(std::lround(c.height() * s))));
}

// Row form: name, picture, then options parted by blanks, and '#' starts a comment. Blank and
// comment-only lines are skipped but still counted, so error messages give the true line.
PictureTable PictureTable::parse(const std::string &text, const std::string &source) {
  PictureTable table;
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::string comment;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) {
      comment = line.substr(hash + 1);
      line.erase(hash);
    }
    std::istringstream words(line);
    PictureRow row;
    row.line = number;
    std::string picture;
    if (!(words >> row.name))
      continue;
    // Throws, so nothing after a call to fail runs for that row.
    auto fail = [&](const std::string &why) {
      throw ContentError(source + ":" + std::to_string(number) + ": " + why);
    };
    if (!(words >> picture))
      fail("no picture for " + row.name);
    bool ok = true;
    if (picture != "-") {
      row.codepoints = codepointsOf(picture, ok);
      if (!ok)
        fail("unreadable picture " + picture);
    }
    const size_t start = comment.find_first_not_of(' ');
    // The text after '#' is the label; without one, the picture column stands in.
    row.label = start == std::string::npos ? picture : comment.substr(start);
    for (std::string option; words >> option;) {
      const size_t eq = option.find('=');
      const std::string key = option.substr(0, eq),
                        value = eq == std::string::npos ? "" : option.substr(eq + 1);
      std::vector<double> numbers;
      // These two take hex digits or code points, which numbersOf would refuse. For other keys, a
      // bad number is reported as unreadable before the key itself is looked at.
      if (!value.empty() && key != "tint" && key != "with")
        numbers = numbersOf(value, ok);
      if (!ok)
        fail("unreadable " + option);
      if (key == "mirror")
        row.mirror = true;
      else if (key == "pale" && numbers.size() <= 1) {
        // Plain "pale" keeps the default floor; "pale=120" replaces it.
        row.pale = true;
        if (numbers.size() == 1)
          row.paleFloor = std::clamp(numbers[0], 0.0, 255.0);
      } else if (key == "norim")
        row.rim = false;
      else if (key == "round")
        row.round = true;
      else if (key == "turn" && numbers.size() == 1)
        row.turn = numbers[0];
      else if (key == "outline" && numbers.size() == 1)
        row.outline = std::clamp(numbers[0], 0.0, 16.0);
      else if (key == "opacity" && numbers.size() == 1)
        row.opacity = std::clamp(numbers[0], 0.0, 1.0);
      else if (key == "squash" && numbers.size() == 2 && numbers[0] > 0 && numbers[1] > 0)
        row.squashX = numbers[0], row.squashY = numbers[1];
      else if (key == "crop" && numbers.size() == 4)
        row.crop = numbers;
      else if (key == "tint" && value.size() == 6 &&
               value.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
        // "ff8000" gives red 255, green 128 and blue 0: the casts to a byte drop the higher
        // digits.
        const unsigned long v = std::stoul(value, nullptr, 16);
        row.tint = Rgba(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
      } else if (key == "with") {
        // with=CODEPOINTS@x,y,size
        const size_t at = value.find('@');
        row.overlay = codepointsOf(value.substr(0, at), ok);
        std::vector<double> place;
        if (ok && at != std::string::npos)
          place = numbersOf(value.substr(at + 1), ok);
        // Without an '@' the place stays empty, so a missing position fails here too.
        if (!ok || place.size() != 3)
          fail("unreadable " + option);
        row.overlayX = place[0], row.overlayY = place[1], row.overlaySize = place[2];
      } else {
        // A known key with the wrong count of values, such as "turn=1,2", or a squash of 0 ends up
        // here as well.
        fail("unknown option " + option);
      }
    }
    if (table.byName_.count(row.name))
      fail(row.name + " twice");
    // An index and not a pointer, because growing or copying the vector would leave pointers
    // dangling. It must be taken before the push.
    table.byName_[row.name] = table.rows_.size();
    table.rows_.push_back(row);
  }
  return table;
}

const PictureTable &PictureTable::instance() {
  // Loaded on the first call. If loading throws, the static stays unset and the next call tries
  // again.
  static const PictureTable table = [] {
    const std::string path = CONTENTGEN_PICTURE_TABLE;
    std::ifstream in(path, std::ios::binary);
    if (!in)
      throw ContentError("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
  }();
  return table;
}

// The pointer goes into the table's own rows and lives as long as they do; null when no row has
// the name.
const PictureRow *PictureTable::find(const std::string &name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &rows_[it->second];
}

Canvas PictureTable::draw(const EmojiFont &font, const PictureRow &row, int largest) {
  if (row.codepoints.empty())
    return Canvas();
  Canvas picture = font.picture(row.codepoints);
  if (picture.width() == 0)
    return picture;
  if (!row.overlay.empty()) {
    const Canvas top = font.picture(row.overlay);
    if (top.width() > 0) {
      // Larger side against larger side: on a 128 square, a 100 by 50 picture with size 0.5 gets
      // scale 0.64 and becomes 64 by 32.
      const double scale = row.overlaySize * std::max(picture.width(), picture.height()) /
                           std::max(top.width(), top.height());
      const Canvas small = resized(top, int(std::lround(top.width() * scale)),
                                   int(std::lround(top.height() * scale)));
      // The second picture may stick out: the canvas grows to hold both.
      const int x = int(std::lround(row.overlayX * picture.width() - small.width() / 2.0));
      const int y = int(std::lround(row.overlayY * picture.height() - small.height() / 2.0));
      // Negative when the second picture starts left of or above the first. With x = -19, the
      // first shifts right by 19 and the second lands at 0.
      const int left = std::min(0, x), up = std::min(0, y);
      Canvas both(std::max(picture.width(), x + small.width()) - left,
                  std::max(picture.height(), y + small.height()) - up);
      both.blit(picture, -left, -up);
      both.blit(small, x - left, y - up);
      picture = both;
    }
  }
  if (row.crop.size() == 4) {
    // Fractions of the canvas as it now stands, including any growth for the second picture. An
    // area that comes out empty leaves the picture uncropped.
    const int x0 = int(row.crop[0] * picture.width()), y0 = int(row.crop[1] * picture.height());
    const int x1 = int(row.crop[2] * picture.width()), y1 = int(row.crop[3] * picture.height());
    if (x1 > x0 && y1 > y0) {
      Canvas part(x1 - x0, y1 - y0);
      part.copy(picture, -x0, -y0);
      picture = part;
    }
  }
  if (row.round) {
    // Cut to the disc inside the picture: a scene becomes a thing.
    const double cx = picture.width() / 2.0, cy = picture.height() / 2.0, r = std::min(cx, cy);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        Rgba p = picture.get(x, y);
        // The edge of the disc fades over its last pixel. Alpha is multiplied, so transparent
        // parts stay transparent.
        p.a = uint8_t(p.a * std::clamp(r - d, 0.0, 1.0));
        picture.set(x, y, p);
      }
  }
  // Cutting first makes the turn pivot on the middle of the visible part, not of the font's cell.
  picture = croppedToInk(picture);
  // Before the turn, since mirroring afterwards would reverse its direction.
  if (row.mirror)
    picture = mirrored(picture);
  if (row.turn != 0)
    picture = croppedToInk(turned(picture, row.turn));
  if (row.squashX != 1 || row.squashY != 1)
    picture = resized(picture, int(std::lround(picture.width() * row.squashX)),
                      int(std::lround(picture.height() * row.squashY)));
  const bool tinted = row.tint != Rgba(255, 255, 255);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      Rgba p = picture.get(x, y);
      if (p.a == 0)
        continue;
      if (row.pale) {
        // Grey and light, so that the catalogue's tint is the colour seen,
        // and the picture's own shading stays.
        const double l = 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
        // With floor 70, black becomes 70, a lightness of 100 becomes 146, and anything above
        // about 241 reaches white because of the extra 1.06.
        const uint8_t v =
            uint8_t(std::clamp(row.paleFloor + l * (255 - row.paleFloor) / 255 * 1.06, 0.0, 255.0));
        p = Rgba(v, v, v, p.a);
      }
      if (tinted)
        p = Rgba(uint8_t(p.r * row.tint.r / 255), uint8_t(p.g * row.tint.g / 255),
                 uint8_t(p.b * row.tint.b / 255), p.a);
      // Before the rim, which takes its strength from this alpha, so a half-clear thing gets a
      // fainter rim too.
      p.a = uint8_t(std::lround(p.a * row.opacity));
      picture.set(x, y, p);
    }
  // A rim round the silhouette: dark where the row asks for one (thin
  // things on a light floor), else light, so that a dark thing still shows
  // its shape on the calm, dark floors of the levels.
  if (row.outline > 0)
    picture = outlined(picture, row.outline, Rgba(28, 28, 34));
  else if (row.rim)
    picture = outlined(picture, kLightRim, kRimColour);
  // Trims the spare margin left by outlined first, so that the limit applies to what can be seen.
  return fitted(croppedToInk(picture), largest);
}

} // namespace contentgen
