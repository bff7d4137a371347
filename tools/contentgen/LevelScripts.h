#pragma once
// The three level scripts, "tips.lua", "comics.lua" and "levelmusic.lua",
// the English texts they show and the comic pages they open.
#include "tools/contentgen/LevelSet.h"

namespace contentgen {

class Content;

// The tips name the hunters each level holds.
void writeLevelScripts(Content &content, const LevelHunters &hunters);

} // namespace contentgen
