// Fuzz target: Bezier paths from arbitrary control points (NaN, infinities,
// huge, tiny and coincident values included), sampled and queried. The
// first byte picks open or closed queries; then every 48 bytes are one
// control point (six raw doubles), at most 16 points; the rest of a partial
// point gives the query coordinates.
#include "gui/util/BezierPath.h"
#include "gui/data/BinaryFile.h"
#include "fuzz/gui/GuiFuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

double doubleAt(const uint8_t *p) {
  double d;
  std::memcpy(&d, p, sizeof d);
  return d;
}

void check(bool ok) {
  if (!ok)
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  guifuzz::quietLog();
  if (size < 1)
    return 0;
  const bool closed = data[0] & 1;
  ++data;
  --size;
  BezierPath path;
  while (size >= 48 && path.getPointCount() < 16) {
    BezierPoint p;
    p.position = Point(doubleAt(data), doubleAt(data + 8));
    p.inTangent = Point(doubleAt(data + 16), doubleAt(data + 24));
    p.outTangent = Point(doubleAt(data + 32), doubleAt(data + 40));
    path.addPoint(p);
    data += 48;
    size -= 48;
  }
  double qx = size >= 8 ? doubleAt(data) : 1.0;
  double qy = size >= 16 ? doubleAt(data + 8) : 2.0;
  path.rebuild();

  const auto &s = path.getSamples();
  check(s.size() <= BezierPath::kMaxSamples);
  check(s.empty() || s.size() >= 2);
  for (const Point &p : s)
    check(std::isfinite(p.x) && std::isfinite(p.y));
  for (double f : {0.0, 0.25, 0.5, 1.0, -1.0, 2.0, qx, qy}) {
    path.getPositionAt(f);
    path.getAngleAt(f);
  }
  double f = path.findNearestFraction(qx, qy, closed);
  check(f >= 0.0 && f <= 1.0);
  Point out;
  path.evaluate(qx, out);

  // The binary record reads back what was written.
  BinaryFile w;
  path.writeBinary(w);
  BinaryFile r;
  r.openBytes(w.written());
  BezierPath copy;
  copy.readBinary(r);
  check(copy.getPointCount() == path.getPointCount());
  return 0;
}
