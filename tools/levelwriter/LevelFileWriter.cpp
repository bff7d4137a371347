/*
 * Appends each part of a level file to a byte string as soon as its method is called, so the order
 * of calls is the order of the file. The constructor writes the version, head() must come next,
 * and each layer after it is four groups, each a count followed by its records. LevelBinWriter
 * passes every value to ByteWriter, which fixes the byte layout. Positions and priorities of
 * entities and decorations go through delta(), whose running values last from one beginGroup() to
 * the next. Nothing checks the order or the counts, which leaves a caller free to build a
 * malformed file.
 */
#include "tools/levelwriter/LevelFileWriter.h"

#include <cstring>

namespace levelfile {

void ByteWriter::i32(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i)
    bytes_.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

// Copies the bit pattern rather than converting the number, then stores the lowest byte first
// whatever the machine's byte order. 1.0 becomes six zero bytes, then F0 and 3F.
void ByteWriter::f64(double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i)
    bytes_.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

void ByteWriter::u8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }

void ByteWriter::boolean(bool v) { i32(v ? 1 : 0); }

// The length counts the closing NUL: "poly" is stored as 5 and five bytes, and an empty text as 1
// and a single NUL.
void ByteWriter::str(const std::string &text) {
  i32(static_cast<int32_t>(text.size() + 1));
  bytes_ += text;
  bytes_.push_back('\0');
}

LevelBinWriter::LevelBinWriter(int32_t version) { out_.i32(version); }

void LevelBinWriter::head(const std::vector<std::string> &cellNames, int32_t layerCount) {
  out_.i32(static_cast<int32_t>(cellNames.size()));
  for (const std::string &name : cellNames)
    out_.str(name);
  out_.i32(layerCount);
}

void LevelBinWriter::beginGroup(int32_t count) {
  prevX_ = prevY_ = prevPriority_ = 0;
  prevCell_ = -1;
  out_.i32(count);
}

// Returns the number to store and moves running on to the value it stands for. With running at
// 100, an absolute 130 returns 30, and a given 30 is returned unchanged; both leave running at
// 130. The unsigned arithmetic wraps where a signed difference or sum could overflow, which C++
// leaves undefined.
int32_t LevelBinWriter::delta(int32_t &running, int32_t value, bool asGiven) {
  if (asGiven) {
    running = static_cast<int32_t>(static_cast<uint32_t>(running) + static_cast<uint32_t>(value));
    return value;
  }
  int32_t d = static_cast<int32_t>(static_cast<uint32_t>(value) - static_cast<uint32_t>(running));
  running = value;
  return d;
}

void LevelBinWriter::wall(const WallRecord &r) {
  out_.f64(r.x);
  out_.f64(r.y);
  out_.f64(r.width);
  out_.f64(r.height);
  out_.str(r.type);
  out_.u8(r.shapeFlag);
  // Any other flag leaves out the shape set, and r.shapes is then ignored even when it is filled.
  if (r.shapeFlag == 0) {
    out_.i32(static_cast<int32_t>(r.shapes.size()));
    for (const ShapeRecord &s : r.shapes) {
      if (s.circle) {
        out_.str("circle");
        out_.f64(s.x);
        out_.f64(s.y);
        out_.f64(s.radius);
      } else {
        out_.str("poly");
        out_.i32(static_cast<int32_t>(s.vertices.size()));
        for (const auto &v : s.vertices) {
          out_.f64(v.first);
          out_.f64(v.second);
        }
      }
    }
    out_.boolean(false); // no small shape
  }
  out_.i32(r.priority);
}

void LevelBinWriter::path(const PathRecord &r) {
  out_.str(r.name);
  out_.f64(r.x);
  out_.f64(r.y);
  out_.f64(r.width);
  out_.f64(r.height);
  out_.u8(r.curveFlag);
  // Points are written for flag 1 alone; with another flag the priority follows directly.
  if (r.curveFlag == 1) {
    out_.i32(static_cast<int32_t>(r.points.size()));
    for (const BezierPointRecord &p : r.points) {
      out_.f64(p.x);
      out_.f64(p.y);
      out_.f64(p.inX);
      out_.f64(p.inY);
      out_.f64(p.outX);
      out_.f64(p.outY);
    }
  }
  out_.i32(r.priority);
}

// Each optional block is preceded by its own flag, so a cleared flag drops the block's values even
// if the record has them set.
void LevelBinWriter::entity(const EntityRecord &r) {
  out_.str(r.definition);
  out_.i32(delta(prevX_, r.x, r.deltasAsGiven));
  out_.i32(delta(prevY_, r.y, r.deltasAsGiven));
  out_.i32(r.tranlevs);
  out_.i32(r.special);
  out_.i32(r.velX);
  out_.i32(r.velY);
  out_.i32(r.angVel);
  out_.i32(r.angle);
  out_.u8(r.flipClip ? 1 : 0);
  if (r.flipClip) {
    out_.boolean(r.flipY);
    out_.i32(r.clipLeft);
    out_.i32(r.clipRight);
    out_.i32(r.clipTop);
    out_.i32(r.clipBottom);
  }
  for (uint8_t c : r.colour)
    out_.u8(c);
  out_.f64(r.area);
  out_.i32(delta(prevPriority_, r.priority, r.deltasAsGiven));
  out_.boolean(r.hasMoveDirection);
  if (r.hasMoveDirection) {
    const MoveDirectionRecord &m = r.moveDirection;
    out_.f64(m.priority);
    out_.f64(m.firstPriority);
    out_.boolean(m.first);
    // The order inside these braces is the order in the file.
    for (double v : {m.maxSpeed, m.accel, m.direction, m.directionVariation, m.changeMinPeriod,
                     m.changeMaxPeriod})
      out_.f64(v);
  }
  out_.boolean(r.hasPathFollow);
  if (r.hasPathFollow) {
    const PathFollowRecord &p = r.pathFollow;
    out_.f64(p.priority);
    out_.f64(p.firstPriority);
    out_.boolean(p.first);
    out_.f64(p.maxSpeed);
    out_.f64(p.accel);
    out_.str(p.pathName);
    out_.boolean(p.loop);
    out_.i32(p.type);
    out_.f64(p.aimAhead);
  }
  out_.boolean(r.hasEmitter);
  if (r.hasEmitter) {
    const EmitterRecord &e = r.emitter;
    for (double v : {e.minSizeMult, e.maxSizeMult, e.emitWidth, e.emitHeight, e.redRange,
                     e.greenRange, e.blueRange, e.opacityRange, e.angularVelRange, e.minPeriod,
                     e.maxPeriod})
      out_.f64(v);
    out_.i32(e.priorityRange);
    out_.i32(e.maxEntities);
  }
}

// Previous and Nothing add no more than the source byte; the position follows at once.
void LevelBinWriter::decoration(const DecorationRecord &r) {
  out_.u8(r.source);
  if (r.source == DecorationRecord::Cell) {
    out_.i32(r.cellIndex);
    prevCell_ = r.cellIndex;
  } else if (r.source == DecorationRecord::Animation) {
    out_.str(r.animation);
    prevCell_ = -1;
  }
  out_.i32(delta(prevX_, r.x, r.deltasAsGiven));
  out_.i32(delta(prevY_, r.y, r.deltasAsGiven));
  out_.i32(r.angle);
  // Derived from the values, unlike an entity's flag, which the caller sets. Forcing it with
  // nothing set still writes the block's 24 bytes: two 4-byte booleans and four integers.
  bool flipClip = r.forceFlipClip || r.flipX || r.flipY || r.clipLeft || r.clipRight ||
                  r.clipTop || r.clipBottom;
  out_.u8(flipClip ? 1 : 0);
  if (flipClip) {
    out_.boolean(r.flipX);
    out_.boolean(r.flipY);
    out_.i32(r.clipLeft);
    out_.i32(r.clipRight);
    out_.i32(r.clipTop);
    out_.i32(r.clipBottom);
  }
  for (uint8_t c : r.colour)
    out_.u8(c);
  out_.i32(r.width);
  out_.i32(r.height);
  out_.i32(delta(prevPriority_, r.priority, r.deltasAsGiven));
}

void LevelBinWriter::walls(const std::vector<WallRecord> &records) {
  beginGroup(static_cast<int32_t>(records.size()));
  for (const WallRecord &r : records)
    wall(r);
}

void LevelBinWriter::paths(const std::vector<PathRecord> &records) {
  beginGroup(static_cast<int32_t>(records.size()));
  for (const PathRecord &r : records)
    path(r);
}

void LevelBinWriter::entities(const std::vector<EntityRecord> &records) {
  beginGroup(static_cast<int32_t>(records.size()));
  for (const EntityRecord &r : records)
    entity(r);
}

void LevelBinWriter::decorations(const std::vector<DecorationRecord> &records) {
  beginGroup(static_cast<int32_t>(records.size()));
  for (const DecorationRecord &r : records)
    decoration(r);
}

// Four zero counts, 16 bytes in all.
void LevelBinWriter::emptyLayer() {
  for (int i = 0; i < 4; ++i)
    beginGroup(0);
}

namespace {

// The bytes a writer adds after its version.
template <class Fn> std::string recordOnly(Fn &&write) {
  // A fresh writer has already stored its version, so the length at this point marks where the
  // record begins. Its running values are 0, which makes the stored x, y and priority equal to the
  // record's own.
  LevelBinWriter writer;
  size_t start = writer.bytes().size();
  write(writer);
  return writer.bytes().substr(start);
}

} // namespace

std::string decorationBytes(const DecorationRecord &r) {
  return recordOnly([&](LevelBinWriter &w) { w.decoration(r); });
}

std::string pathBytes(const PathRecord &r) {
  return recordOnly([&](LevelBinWriter &w) { w.path(r); });
}

} // namespace levelfile
