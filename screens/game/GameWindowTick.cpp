#include "screens/game/GameWindow.h"

void GameWindow::handleEvent(GuiEvent *event) { HGUI::Window::handleEvent(event); }
void GameWindow::onButtonClicked(HGUI::Window *) {}
void GameWindow::onTransitionFinished(bool shown) { HGUI::Window::onTransitionFinished(shown); }
void GameWindow::mouseMove(int x, int y, int button, bool moved) { HGUI::Window::mouseMove(x, y, button, moved); }
void GameWindow::mouseDrag(int x, int y, int button, bool moved) { HGUI::Window::mouseDrag(x, y, button, moved); }
void GameWindow::pauseGame() {}
void GameWindow::setPaused(bool p) { paused = p; }
bool GameWindow::decideFailure() { return false; }
bool GameWindow::nothingSmallerLeft() { return false; }
void GameWindow::updatePartTransition() {}
void GameWindow::applySharedSize() {}
void GameWindow::updatePauseButton() {}
void GameWindow::burstGoo() {}
void GameWindow::showVictory() {}
void GameWindow::fillVictoryWindow() {}
bool GameWindow::endsWithCredits() const { return false; }
void GameWindow::clearCheckpoint(bool) {}
void GameWindow::runComicStartScript() {}
void GameWindow::runTipScript() {}
void GameWindow::drawPartChangeFlash() {}
bool GameWindow::isFlashPartChange() const { return false; }
