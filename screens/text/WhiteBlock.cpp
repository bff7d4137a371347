/*
 * Shifts the block's four edges by the draw position and fills them white.
 */
#include "screens/text/WhiteBlock.h"

#include "gui/shapes/Shapes.h"

void WhiteBlock::draw(int x, int y, double alpha) const {
  Shapes::getInstance()->fillRect(nullptr, x + left, y + top, x + right, y + bottom, 1, 1, 1,
                                  alpha);
}
