#pragma once
// What the game window's heads-up pieces need of the game window: the
// pause and tip state, the number of views, the part being played and the
// on-screen touch control. The game window implements it; the tip window
// finds it as the top-level window "gamewindow".
namespace HGUI {
class Window;
}
class Level;

class HudHost {
public:
  virtual ~HudHost() = default;
  virtual bool isPaused() const = 0;
  virtual int getNumViews() const = 0;
  // Goo players of the level, empty entries included.
  virtual int getNumGoos() = 0;
  // Null without a current part.
  virtual Level *getCurrentPart() const = 0;
  // The on-screen joystick; null on this platform.
  virtual HGUI::Window *getTouchControl() const = 0;
  virtual void setTipShowing(bool showing) = 0;
};
