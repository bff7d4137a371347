#pragma once
// What the in-game dialogs do to the game window beneath them: hand it the
// focus back and run the game again, or start its level over.
namespace HGUI {
class Window;
} // namespace HGUI

namespace GameControl {

// The game window takes input again and is no longer paused.
void resume(HGUI::Window *game);
// The level being played starts again from the start the level start
// chooses (its checkpoint, unless clearCheckpoint removed it first and wrote
// the checkpoint file); the game window takes input again, unpaused.
void restart(HGUI::Window *game, bool clearCheckpoint);

} // namespace GameControl
