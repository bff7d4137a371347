#pragma once
// The sounds: every effect and loop sound the game names, synthesised, in
// the sounds folder with "soundeffects.xml" listing them, "silence.wav"
// for missing samples, the menu loop "alwaysloop.ogg" and the six level
// music tracks.
namespace contentgen {

class Content;

void writeSoundContent(Content &content);

} // namespace contentgen
