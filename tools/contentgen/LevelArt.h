#pragma once
// The level art of every era as image-map cells: a floor tile, wall pieces
// and a few props to scatter. Pictures are drawn at one pixel per level
// unit.
#include <string>
#include <vector>

namespace contentgen {

class Content;

enum class Era { Lab, Dino, Egypt, Rome, Japan, Future };

struct EraArt {
  Era era;
  std::string key;               // "lab", "dino", ...
  std::string floorCell;         // a square tile
  int floorSize;                 // its side in pixels
  std::string wallH, wallV, wallCorner;
  int wallThickness, wallPiece;  // pixels
  struct Prop {
    std::string cell;
    int width, height;
  };
  std::vector<Prop> props;
};

// Registers the art of every era (once per run).
void addLevelArt(Content &content);
const EraArt &eraArt(Era era);

} // namespace contentgen
