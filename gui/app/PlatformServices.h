#pragma once
// Hooks for platform integration (system pause requests, on-screen keyboards,
// handheld detection). This desktop build has none of these: every query
// answers false and every notification does nothing. Owned by the Manager.
class PlatformServices {
public:
  void init() {}
  void update() {}

  bool isPauseRequested() const { return false; }
  bool skipTextInputArea() const { return false; }
  // The screen rectangle of the focused text input.
  void setTextInputArea(int, int, int, int) {}
  static bool isSteamDeck() { return false; }
  void onVictoryShown() {}
};
