/*
 * Holds the exact time for getTime, but touches the label only when the whole second changes, so
 * setTime is cheap to call on every tick. The two layout methods read the HUD margins at the
 * moment of the call and have to be called again when an inset or the number of views changes.
 */
#include "screens/hud/TimerDisplay.h"

#include "gui/util/TextUtils.h"
#include "gui/widgets/Label.h"
#include "screens/hud/HudMargins.h"

#include <cmath>

TimerDisplay::TimerDisplay() {
  setName("timerdisplay");
  setImage("timer");
  setUseRelativePosition(false, false);
  setUseRelativeSize(false, false);
  setMargins(10, 10);
  setAlignment(AlignRight, AlignTop);
  setAlpha(1.0);

  frame = new HGUI::Window();
  frame->setUseRelativePosition(false, false);
  frame->setUseRelativeSize(false, false);
  frame->setSize(90, 36);
  frame->setMargins(0, 0);
  frame->setAlignment(AlignLeft, AlignTop);
  addChild(frame);

  label = new HGUI::Label();
  label->setAlignment(AlignCentre, AlignTop);
  label->setMargins(20, 7);
  label->setColour(1, 1, 1, 1);
  frame->addChild(label);
  // shownSeconds starts at -1, so this sets the first text and counts as a change.
  setTime(0.0);
}

TimerDisplay::~TimerDisplay() {
  delete label;
  delete frame;
}

void TimerDisplay::layoutOneView() {
  setAlignment(AlignRight, AlignTop);
  setMargins(HudMargins::left(), HudMargins::bottom());
}

// A victory type other than 0 or 1 keeps the margins set before and changes the alignment alone.
void TimerDisplay::layoutTwoViews(int victoryType) {
  // Below the status bar, which is taller in countdown mode.
  if (victoryType == 0)
    setMargins(HudMargins::left(), HudMargins::bottom() + 48);
  else if (victoryType == 1)
    setMargins(HudMargins::left(), HudMargins::bottom() + 64);
  setAlignment(AlignCentre, AlignTop);
}

void TimerDisplay::setTime(double seconds) {
  time = seconds;
  // The text changes once a second, so the label is set only then.
  const double whole = std::isfinite(seconds) ? std::trunc(seconds) : 0.0;
  // The bounds keep the cast valid where long has 32 bits. 59.9 shows as 59, and NaN or an
  // infinity as 0.
  const long shown = whole > 1e9 ? 1000000000L : whole < -1e9 ? -1000000000L : long(whole);
  if (shown == shownSeconds)
    return;
  shownSeconds = shown;
  label->setText(secondsToClockText(double(shown), false));
  ++textChanges;
}
