#pragma once
// The level-select page "levelscreen1366": a map of the eras with a road
// through the places where the level table puts the level buttons.
#include <string>

namespace contentgen {

class Canvas;
class Content;

// A chunked picture "graphics/" + name + ".xml" of two halves side by side
// (name + "a" and name + "b"), so no texture is wider than a renderer takes.
void writeChunkedHalves(Content &content, const std::string &name, const Canvas &picture);

void writeLevelScreens(Content &content);

} // namespace contentgen
