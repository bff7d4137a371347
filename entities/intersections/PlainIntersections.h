#pragma once
// The shapes of one "entitydef" of "entityintersections.xml" read from the
// quick reader's flat tree, as ShapeDefs::readXml reads them from the
// general XML tree: every "shape" child, then the first "smallshape", with
// the same shapes and the same log lines.
class PlainXmlElement;
class ShapeDefs;

namespace PlainIntersections {
void readShapes(PlainXmlElement entry, ShapeDefs &set);
} // namespace PlainIntersections
