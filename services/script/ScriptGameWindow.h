#pragma once
// What the developer script functions ("bigger", "mult", "getGooArea",
// "addSpecialEaten") need of the game window. The game window implements
// it; the script host finds it through the Manager under the window name
// "gamewindow" and does nothing while there is none.
class ScriptGameWindow {
public:
  virtual ~ScriptGameWindow() = default;
  virtual int getNumGoos() const = 0;
  // False when goo index is absent.
  virtual bool getGooArea(int index, double *area) const = 0;
  // The goo grows or shrinks to the area.
  virtual void setGooArea(int index, double area) = 0;
  // A level finished with it set is not recorded.
  virtual void setCheatUsed() = 0;
  // Counts one special entity as eaten.
  virtual void addSpecialEaten() = 0;
};
