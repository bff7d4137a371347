#pragma once
// The music: the menu loop "alwaysloop.ogg" and the six level tracks, one
// for each era, each with its own instruments and drums through movements
// of their own key, mode, pace and tunes, four minutes and more in all, so
// a level does not come round to the same music for minutes.
namespace contentgen {

class Content;

void writeMusicContent(Content &content);

} // namespace contentgen
