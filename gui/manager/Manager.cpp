#include "Manager.h"

#include <vector>

#include "MouseCursors.h"
#include "Tooltip.h"
#include "Transition.h"
#include "Window.h"

namespace {
Manager *g_manager = nullptr;
} // namespace

Manager *Manager::getInstance() {
  if (!g_manager)
    g_manager = new Manager();
  return g_manager;
}

Manager *Manager::peekInstance() { return g_manager; }

void Manager::destroyInstance() {
  // Cleared first: windows and transitions deleted below must not find a
  // half-destroyed manager.
  Manager *m = g_manager;
  g_manager = nullptr;
  delete m;
}

Manager::Manager() {
  root_ = new HGUI::Window();
  root_->setParentPosition(0, 0);
  setScreenSize(screenWidth_, screenHeight_);
  tooltip_ = new HGUI::Tooltip();
}

Manager::~Manager() {
  delete root_;
  delete tooltip_;
  delete mouseCursors_;
  // Deleting a waiting transition may queue its chained one; with no
  // manager that one is deleted at once.
  auto waiting = std::move(deferred_);
  for (auto &entry : waiting)
    delete entry.first;
}

void Manager::setScreenSize(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
  root_->setParentSize(width, height);
  root_->setRelativeMargins(0.0, 0.0);
  root_->setRelativeSize(1.0, 1.0);
  root_->setWorldLeft(0.0);
  root_->setWorldTop(0.0);
  root_->setWorldRight(width);
  root_->setWorldBottom(height);
}

MouseCursors *Manager::getMouseCursors() {
  if (!mouseCursors_)
    mouseCursors_ = new MouseCursors();
  return mouseCursors_;
}

int Manager::screenToWorldX(int x) const { return root_->screenToWorldX(x); }
int Manager::screenToWorldY(int y) const { return root_->screenToWorldY(y); }

bool Manager::inside(int x, int y) const {
  return x >= 0 && x < screenWidth_ && y >= 0 && y < screenHeight_;
}

void Manager::pollMouse(int x, int y, bool down) {
  int px = mouseX_;
  int py = mouseY_;
  bool wasDown = mouseDown_;
  mouseX_ = x;
  mouseY_ = y;
  mouseDown_ = down;

  if (down && !wasDown && inside(x, y))
    root_->mouseDown(x, y, 1);
  if (!down && wasDown && root_->isPressed()) {
    if (inside(x, y))
      root_->mouseUpInside(x, y, 1);
    else
      root_->mouseUpOutside(x, y, 1);
  }
  bool moved = x != px || y != py;
  if (down) {
    // A press that started off screen drags nothing.
    if (root_->isPressed())
      root_->mouseDrag(x, y, 1, moved);
  } else if (inside(x, y)) {
    root_->mouseMove(x, y, 0, moved);
  }
  if (inside(x, y) && !inside(px, py))
    root_->mouseEnter(x, y, down);
  if (!inside(x, y) && inside(px, py))
    root_->mouseLeave(x, y, down);
}

void Manager::queueTransition(HGUI::Transition *transition, HGUI::Window *window) {
  deferred_.emplace_back(transition, window);
}

void Manager::applyDeferredTransitions() {
  while (!deferred_.empty()) {
    auto entry = deferred_.front();
    deferred_.pop_front();
    if (entry.second)
      entry.second->setTransition(entry.first);
    else
      delete entry.first;
  }
}

void Manager::forgetWindow(HGUI::Window *window) {
  std::vector<HGUI::Transition *> dropped;
  for (auto it = deferred_.begin(); it != deferred_.end();) {
    if (it->second == window) {
      dropped.push_back(it->first);
      it = deferred_.erase(it);
    } else {
      ++it;
    }
  }
  // After the list is consistent: a deleted transition may queue its own
  // chained one.
  for (HGUI::Transition *t : dropped)
    delete t;
}
