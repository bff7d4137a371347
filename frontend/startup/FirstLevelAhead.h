#pragma once
// What the first level needs and the menus do not, made ready once the
// main menu is on screen rather than during start-up: the player waits for
// the menu, not for these. The catalogue's tables, the animation
// definitions, the entity intersections and the sound samples are read on
// the worker pool; the entity definitions are still built at their first
// need (a level, the gallery, the eaten totals), which then only applies
// the readings. The music tracks are opened here too, so the level's start
// does not open them.
class FirstLevelAhead {
public:
  // Once per run; nothing already made is made again.
  static void start();
  // Whether start has run this run.
  static bool started();
  // Forgets the readings nobody took (shut-down), so the next run starts
  // afresh.
  static void reset();
};
