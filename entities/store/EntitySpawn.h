#pragma once
// Puts a copy of a stored definition into a level during play: projectiles
// fired by attack controllers, and whatever the game window spawns.
#include "entities/entity/ElementEntity.h"

#include <string>

class Level;

struct SpawnPlacement {
  int layer = 0;
  int priority = 0;
  Point position;
  double angle = 0.0; // degrees; also the direction of travel
  double width = 50.0;
  // Widths per second.
  double speed = 0.0;
};

// Copies the definition of that name, marks it spawned, sizes and places it
// and adds it to that layer of the level's element engine (which starts
// it). Empty, and nothing added, when the store or the level lacks what is
// needed.
ElementEntityPtr spawnEntity(const std::string &definitionName, Level *level,
                             const SpawnPlacement &placement);
