#pragma once
// One logo of the opening sequence: a picture that fades in, holds and
// fades out over black. A logo without a picture counts as finished at once.
#include <memory>
#include <string>

class ChunkedImage;

class LogoScreen {
public:
  LogoScreen();
  ~LogoScreen();
  LogoScreen(const LogoScreen &) = delete;
  LogoScreen &operator=(const LogoScreen &) = delete;

  // The description is folder + name + ".xml"; the folder ends in '/'.
  void setPicture(const std::string &folder, const std::string &name);
  void setFadeInTime(double seconds) { fadeInTime = seconds; }
  void setHoldTime(double seconds) { holdTime = seconds; }
  void setFadeOutTime(double seconds) { fadeOutTime = seconds; }
  void setPlaysIntroLoop(bool plays) { playsIntroLoop = plays; }

  // Loads the picture and restarts the clock.
  void start();
  // One game step of the clock and the opacity.
  void update();
  bool isFinished() const;
  void draw();
  void unload();

  bool hasPicture() const { return picture != nullptr; }
  double getAlpha() const { return alpha; }
  double getElapsed() const { return elapsed; }
  double getLength() const { return fadeInTime + holdTime + fadeOutTime; }

private:
  std::unique_ptr<ChunkedImage> picture;
  std::string pictureName;
  std::string folder;
  double fadeInTime = 0.0;
  double holdTime = 0.0;
  double fadeOutTime = 0.0;
  double elapsed = 0.0;
  double alpha = 0.0;
  bool playsIntroLoop = false;
};
