/*
 * Hands its draw call to the level select, if given one.
 */
#include "frontend/levelselect/DrawAtPositionA.h"

#include "frontend/levelselect/LevelSelect.h"

void DrawAtPositionA::draw() {
  if (levelSelect)
    levelSelect->drawOverlay();
}
