#pragma once
// The levels: every level's multi-level file and part files, the level
// art of every era, the three level scripts with their texts and comic
// pages, and the level-select page.
namespace contentgen {

class Content;

void writeLevelContent(Content &content);

} // namespace contentgen
