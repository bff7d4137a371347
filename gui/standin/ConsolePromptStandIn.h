#pragma once
// Stand-in for the developer console until it exists: it can be opened and
// closed, so the event routing around it is real, but it shows nothing and
// runs nothing. While open it takes the events the window tree would get.
#include "StandInCallLog.h"

class Manager;
struct GuiEvent;

class ConsolePromptStandIn {
public:
  explicit ConsolePromptStandIn(Manager *) {}

  void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }

  void handleEvent(GuiEvent *) { StandInCallLog::record("ConsolePrompt::handleEvent"); }
  void update() { StandInCallLog::record("ConsolePrompt::update"); }
  void draw() { StandInCallLog::record("ConsolePrompt::draw"); }

private:
  bool visible_ = false;
};
