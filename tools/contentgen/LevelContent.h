#pragma once
// The levels: their multi-level files, the part files of every part and
// the level art (floor tiles, walls, lab furniture) as image-map cells.
namespace contentgen {

class Content;

void writeLevelContent(Content &content);

} // namespace contentgen
