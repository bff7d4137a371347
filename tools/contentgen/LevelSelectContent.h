#pragma once
// The level select's own pictures (level button, glow, bonus-levels button,
// small medals) and the texts of the level select, the play-level panel and
// the level loading window. Runs after the other modules and adds only what
// they did not, so a module that draws a picture of its own keeps it.
namespace contentgen {

class Content;

void writeLevelSelectContent(Content &content);

} // namespace contentgen
