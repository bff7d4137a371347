#pragma once
// A static obstacle: a set of physics shapes placed at the wall's position,
// scaled by its width, made into one static body when the wall joins its
// layer. Its type decides which entities it stops; walls are never updated
// and are drawn only as a debugging aid.
#include "world/element/Element.h"
#include "world/shapes/ShapeDefs.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

class b2Body;
class b2World;
class WorldEntity;

class ElementWall : public Element {
public:
  enum WallType { GooOnly = 0, Everything = 1, Edge = 2 };

  ElementWall();
  ~ElementWall() override;

  std::string getDebugName() const override { return "Wall"; }
  Point getPosition() const override { return position; }
  // An existing body stays where it is.
  void setPosition(const Point &p) override { position = p; }
  double getAngle() const override { return 0; }
  double getWidth() const override { return width; }
  double getHeight() const override { return height; }
  // The body keeps its size until refresh.
  void scaleBy(double factor) override;
  // Rebuilds an existing body at the current position and width.
  void refresh() override;
  double getLeft() const override { return position.x - width / 2; }
  double getRight() const override { return position.x + width / 2; }
  double getTop() const override { return position.y - height / 2; }
  double getBottom() const override { return position.y + height / 2; }
  double getX() const override { return position.x; }
  double getY() const override { return position.y; }
  double getSize() const override;
  double getDiagonal() const override;
  double getRadius() const override { return getDiagonal() / 2; }
  double getMaxSide() const override;
  int getKind() const override { return KindWall; }
  bool isRemoved() const override { return false; }
  void setWorld(boost::shared_ptr<b2World> world, boost::weak_ptr<Element> self) override;
  void createBody() override;
  int getUpdateGroup() const override { return UpdateAlways; }
  void update() override {}
  void readXml(XmlElement &element) override;
  void writeXml(XmlElement &element) override;
  void readBinary(BinaryFile &file, int version) override;
  void writeBinary(BinaryFile &file, int version) override;
  // Only while the developer debug-drawing flag is set.
  void draw(const ViewTransform &view) override;
  // Same place, size, type and shapes; no world, no body.
  ElementPtr clone() const override;

  void resetDefaults();
  void setWidth(double w) { width = w; }
  void setHeight(double h) { height = h; }
  void setWallType(int type) { wallType = type; }
  int getWallType() const { return wallType; }
  void destroyBody();
  b2Body *getBody() const { return body; }
  ShapeDefs &getShapes() { return *shapes; }
  // goo_only stops the player's goo, everything stops every entity, edge
  // stops entities that do not pass edge walls; other types stop nothing.
  bool blocks(const WorldEntity &entity) const;

  // "goo_only", "everything", "edge"; "" for any other value.
  static std::string typeName(int type);
  // The exact names give their type, any other non-empty text everything,
  // and the empty text keeps current.
  static int typeFromName(const std::string &name, int current);

private:
  Point position;
  double width = 50.0;
  double height = 50.0;
  int wallType = Everything;
  boost::shared_ptr<ShapeDefs> shapes;
  boost::shared_ptr<b2World> world;
  boost::weak_ptr<Element> self;
  b2Body *body = nullptr;
};
