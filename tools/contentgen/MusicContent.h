#pragma once
// The music: the menu loop "alwaysloop.ogg" and the six level tracks, one
// for each era, each with its own instruments, key, drums and tunes, over
// two minutes or so in sections (an opening, two tunes, their variations, a
// break and an ending), so a level does not come round to the same music
// for minutes.
namespace contentgen {

class Content;

void writeMusicContent(Content &content);

} // namespace contentgen
