#pragma once
// The looping piece behind the logo screens and menus ("alwaysloop.ogg"),
// played as a looping sample on a mixing channel so that it can sound
// together with the level music while one fades into the other. Fades
// advance by the game step.
#include <memory>
#include <string>

class KSound;

class IntroLoop {
public:
  // Created on first use from the sounds folder, at the music volume.
  static IntroLoop *getInstance();
  static IntroLoop *peekInstance();
  static void destroyInstance();

  // Loads path as a looping sample; a file that does not load leaves a
  // silent loop (logged once to the debug log).
  IntroLoop(const std::string &path, double volume);
  ~IntroLoop();
  IntroLoop(const IntroLoop &) = delete;
  IntroLoop &operator=(const IntroLoop &) = delete;

  // Full volume at once; a playing loop carries on.
  void play();
  // From silence to the volume in seconds (at once when seconds <= 0).
  void fadeIn(double seconds);
  // To silence in seconds, then the loop halts (at once when seconds <= 0).
  void fadeOut(double seconds);
  // Takes the music volume setting again.
  void refreshVolume();
  // One fade step; called once per update tick with the game step.
  void update(double step);

  bool isFadingIn() const { return fadingIn_; }
  bool isFadingOut() const { return fadingOut_; }
  double getVolume() const { return volume_; }
  void setVolume(double volume);
  bool isPlaying() const;

private:
  // The volume at once; a playing loop carries on.
  void startAtFullVolume();

  std::unique_ptr<KSound> sound_;
  double volume_ = 0.0;
  bool fadingOut_ = false;
  bool fadingIn_ = false;
  double fadeDuration_ = 0.0;
  double fadeElapsed_ = 0.0;
};
