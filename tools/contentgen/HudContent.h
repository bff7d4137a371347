#pragma once
// The game window's heads-up pictures and texts: the status bar and its
// growth bar, the eaten panel, the clock, the helper arrow and reticle, the
// tip window's captions and the names of the size units.
namespace contentgen {

class Content;

void writeHudContent(Content &content);

} // namespace contentgen
