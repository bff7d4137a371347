#pragma once
// What entities ask of the game window while a level is played. The game
// window installs itself for the time it plays a level; outside a level
// there is none and entities do without.
class EntityGameWindow {
public:
  virtual ~EntityGameWindow() = default;
  // The goos' shared size value.
  virtual void setSharedSize(double value) = 0;

  // Not owned; null when no level is played.
  static void install(EntityGameWindow *window);
  static EntityGameWindow *get();
};
