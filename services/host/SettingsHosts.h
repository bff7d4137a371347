#pragma once
// The settings and the display list behind the framework's host
// interfaces. Each call goes to the singleton, so the first read builds it
// (and reads "options.xml") if start-up has not yet.
#include "gui/host/GameHost.h"

class SettingsAdapter : public HGUI::SettingsHost {
public:
  int getWidth() const override;
  int getScreenHeight() const override;
  int getFullscreenDepth() const override;
  bool getVsync() const override;
  bool isWindowed() const override;
  std::string getWindowTitle() const override;
  void chooseDisplayMode() override;
  bool writeSettings() override;
  int getNumRuns() const override;
  bool isHighDetail() const override;
  void setHighDetail(bool on) override;
  bool isCustomCursor() const override;
  bool isJoystickOnNew() const override;
};

class DisplayModesAdapter : public HGUI::DisplayModesHost {
public:
  bool isSupported(int width, int height, int depth, bool windowed) const override;
};
