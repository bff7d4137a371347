#pragma once
// The three level scripts, "tips.lua", "comics.lua" and "levelmusic.lua",
// the English texts they show and the comic pages they open.
namespace contentgen {

class Content;

void writeLevelScripts(Content &content);

} // namespace contentgen
