#pragma once
// The loading text the player windows draw in the top-left corner before
// they switch, rename or delete a profile: white with a dark-blue shadow.
class LoadingDisplay {
public:
  static LoadingDisplay *getInstance();
  static void destroyInstance();
  void draw();

private:
  LoadingDisplay() = default;
};
