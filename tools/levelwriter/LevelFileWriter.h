#pragma once
// Writes level part binary files byte by byte from the file format itself,
// independently of the game's readers, so that tests (and the content
// generator) can build files whose every byte they know, including damaged
// ones.
//
// Records take absolute values; the writer keeps the running values of the
// current group (reset by beginGroup) and stores the differences the format
// asks for. Set deltasAsGiven on a record to store its x, y and priority
// fields as the stored differences instead.
#include <cstdint>
#include <string>
#include <vector>

namespace levelfile {

// Little-endian primitives of the format.
class ByteWriter {
public:
  void i32(int32_t v);
  void f64(double v);
  void u8(uint8_t v);
  // 4 bytes, 1 or 0.
  void boolean(bool v);
  // int32 length including the NUL, the text, the NUL.
  void str(const std::string &text);
  void raw(const std::string &bytes) { bytes_ += bytes; }
  const std::string &bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

private:
  std::string bytes_;
};

struct BezierPointRecord {
  double x = 0, y = 0, inX = 0, inY = 0, outX = 0, outY = 0;
};

// A shape of a wall's shape set.
struct ShapeRecord {
  bool circle = true;
  double x = 0, y = 0, radius = 0.5;    // circle
  std::vector<std::pair<double, double>> vertices; // "poly"
};

struct WallRecord {
  double x = 0, y = 0, width = 50, height = 50;
  std::string type = "everything";
  // 0: the shape set follows.
  uint8_t shapeFlag = 0;
  std::vector<ShapeRecord> shapes;
  int32_t priority = 0;
};

struct PathRecord {
  std::string name;
  double x = 0, y = 0, width = 50, height = 50;
  // 1: the curve follows.
  uint8_t curveFlag = 1;
  std::vector<BezierPointRecord> points;
  int32_t priority = 0;
};

struct MoveDirectionRecord {
  double priority = 0, firstPriority = 0;
  bool first = false;
  double maxSpeed = 0, accel = 0, direction = 0, directionVariation = 0, changeMinPeriod = 0,
         changeMaxPeriod = 0;
};

struct PathFollowRecord {
  double priority = 0, firstPriority = 0;
  bool first = false;
  double maxSpeed = 0, accel = 0;
  std::string pathName;
  bool loop = false;
  int32_t type = 0;
  double aimAhead = 0;
};

struct EmitterRecord {
  double minSizeMult = 0, maxSizeMult = 0, emitWidth = 0, emitHeight = 0, redRange = 0,
         greenRange = 0, blueRange = 0, opacityRange = 0, angularVelRange = 0, minPeriod = 0,
         maxPeriod = 0;
  int32_t priorityRange = 0, maxEntities = 0;
};

struct EntityRecord {
  std::string definition;
  int32_t x = 0, y = 0; // whole level units
  int32_t tranlevs = 0, special = 0;
  int32_t velX = 0, velY = 0, angVel = 0, angle = 0; // hundredths
  bool flipClip = false;
  bool flipY = false;
  int32_t clipLeft = 0, clipRight = 0, clipTop = 0, clipBottom = 0;
  uint8_t colour[4] = {255, 255, 255, 255};
  double area = 100;
  int32_t priority = 0;
  bool hasMoveDirection = false;
  MoveDirectionRecord moveDirection;
  bool hasPathFollow = false;
  PathFollowRecord pathFollow;
  bool hasEmitter = false;
  EmitterRecord emitter;
  bool deltasAsGiven = false;
};

struct DecorationRecord {
  enum Source : uint8_t { Previous = 0, Cell = 1, Animation = 2, Nothing = 3 };
  uint8_t source = Cell;
  int32_t cellIndex = 0;
  std::string animation;
  int32_t x = 0, y = 0; // hundredths
  int32_t angle = 0;    // hundredths of a degree
  // Written when a flip is set or a clip is not 0, or when forced.
  bool forceFlipClip = false;
  bool flipX = false, flipY = false;
  int32_t clipLeft = 0, clipRight = 0, clipTop = 0, clipBottom = 0;
  uint8_t colour[4] = {255, 255, 255, 255};
  int32_t width = 5000, height = 5000; // hundredths
  int32_t priority = 0;
  bool deltasAsGiven = false;
};

class LevelBinWriter {
public:
  // Writes the version.
  explicit LevelBinWriter(int32_t version = 1);
  // The cell count and names, then the layer count.
  void head(const std::vector<std::string> &cellNames, int32_t layerCount);
  // A group count; the running values restart.
  void beginGroup(int32_t count);
  void wall(const WallRecord &r);
  void path(const PathRecord &r);
  void entity(const EntityRecord &r);
  void decoration(const DecorationRecord &r);
  // Whole groups: count then the records.
  void walls(const std::vector<WallRecord> &records);
  void paths(const std::vector<PathRecord> &records);
  void entities(const std::vector<EntityRecord> &records);
  void decorations(const std::vector<DecorationRecord> &records);
  // A layer with all four groups empty.
  void emptyLayer();

  ByteWriter &out() { return out_; }
  const std::string &bytes() const { return out_.bytes(); }

private:
  int32_t delta(int32_t &running, int32_t value, bool asGiven);

  ByteWriter out_;
  int32_t prevX_ = 0, prevY_ = 0, prevPriority_ = 0, prevCell_ = -1;
};

// The bytes of one record alone (running values from a group start).
std::string decorationBytes(const DecorationRecord &r);
std::string pathBytes(const PathRecord &r);

} // namespace levelfile
