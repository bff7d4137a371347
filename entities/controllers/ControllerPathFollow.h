#pragma once
// Moves an entity along a named path of its level: type 0 carries the body
// exactly along the path, type 1 steers at a point a little ahead on it,
// type 2 does the same keeping the sideways offset it started with. Levels
// give it to an entity through the settings record below.
#include "entities/controllers/EntityController.h"
#include "world/path/PathList.h"

#include <string>

class BinaryFile;
class Level;
class XmlElement;

// The level record's settings for a path-follow controller.
struct ContVarPathFollow {
  double priority = 0.0;
  double firstPriority = 0.55;
  bool first = false;
  double maxSpeed = 2.0;
  double accel = 10.0;
  std::string pathName;
  bool loop = false;
  int type = 0;
  double aimAhead = 1.0;

  void readBinary(BinaryFile &file);
  void writeBinary(BinaryFile &file) const;
  // Missing or malformed attributes keep their values.
  void readXml(const XmlElement &element);
  void writeXml(XmlElement &element) const;
  // A new controller with these settings, on the level's path of that name
  // (none when the level has no such path).
  EntityControllerPtr makeController(const Level *level) const;
};

class ControllerPathFollow : public EntityController {
public:
  enum Type { Exact = 0, AimAhead = 1, AimAheadOffset = 2 };

  ControllerPathFollow();

  // Places the follower on the path nearest its centre.
  void start() override;
  // 0 once finished, and for a missing path or one too short to follow.
  double getCurrentPriority() const override;
  void steer() override;
  int getKind() const override { return PathFollow; }
  EntityControllerPtr clone() const override;

  void setPath(const ElementPathPtr &p) { path = p; }
  const ElementPathPtr &getPath() const { return path; }
  void setLoop(bool flag) { loop = flag; }
  void setType(int t) { type = t; }
  void setAimAhead(double widths) { aimAhead = widths; }
  double getProgress() const { return progress; }
  double getSideOffset() const { return sideOffset; }
  bool isFinished() const { return finished; }
  // Where types 1 and 2 aimed at the last steer.
  Point getAim() const { return aim; }

private:
  // A path whose length the progress can be measured against.
  bool hasUsablePath() const;
  double nearestProgress() const;
  void steerExact(double length);
  void steerAhead(double length);

  ElementPathPtr path;
  double progress = 0.0;
  double sideOffset = 0.0;
  bool finished = false;
  double aimAhead = 1.0;
  bool loop = false;
  int type = Exact;
  Point aim;
};
