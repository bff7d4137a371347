#pragma once
// A convex polygon. Vertices are kept sorted around their centroid,
// clockwise on screen; a vertex that would make the polygon concave or
// self-intersecting is refused.
#include "world/shapes/ShapeDef.h"

#include <vector>

class ShapeDefConPoly : public ShapeDef {
public:
  int getType() const override { return TypePolygon; }
  std::string getTypeName() const override { return "poly"; }
  void readXml(XmlElement &element) override;
  void readXml(PlainXmlElement &element) override;
  void writeXml(XmlElement &element) const override;
  void readBinary(BinaryFile &file) override;
  void writeBinary(BinaryFile &file) const override;
  void writeXmlCompact(XmlElement &element) const override;
  double getLeft() const override;
  double getTop() const override;
  double getRight() const override;
  double getBottom() const override;
  Point getTopPoint() const override;
  Point getBottomPoint() const override;
  void getExtremes(double angle, bool flipY, Point &low, Point &high,
                   double &front) const override;
  void transform(double dx, double dy, double scale) override;
  ShapeDefPtr clone() const override;
  void draw(const ViewTransform *view, double x, double y, double angle, double scale, bool flipY,
            double r, double g, double b, double a, bool filled) const override;

  // The first two vertices are always taken; later ones only while the
  // polygon stays convex (and, with limitToEight, while it has fewer than 8).
  // Points that are not finite are never taken.
  void addVertex(const Point &p, bool limitToEight);
  // Replaces a vertex unless that would make the polygon concave.
  void setVertex(int index, const Point &p);
  int getVertexCount() const { return static_cast<int>(vertices.size()); }
  // (0, 0) outside the list.
  Point getVertex(int index) const;
  void removeVertex(int index);

  static constexpr int kMaxFileVertices = 8;
  static bool isConvex(const std::vector<Point> &points);
  static void sortAroundCentroid(std::vector<Point> &points);

private:
  template <typename Element> void readPoints(Element &element);
  // Smallest or largest coordinate of the vertices; 0 without vertices.
  double extreme(double Point::*coord, bool largest) const;
  // The vertex of smallest or largest y; (0, 0) without vertices.
  Point extremePoint(bool lowest) const;

  std::vector<Point> vertices;
};
