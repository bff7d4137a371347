#pragma once
// The game's top-level windows: created once at start-up, hidden, added to
// the Manager's root window and deleted at shut-down, each in its fixed
// order and with its "Create ..." and "Delete ..." debug-log line. The
// table owns the windows; the root only lists them.
#include <array>
#include <string>

namespace HGUI {
class Window;
}

class WindowTable {
public:
  static constexpr int kCount = 22;

  using Factory = HGUI::Window *(*)();
  struct Entry {
    const char *logName;
    const char *registeredName;
    Factory factory;
  };

  WindowTable();
  ~WindowTable();
  WindowTable(const WindowTable &) = delete;
  WindowTable &operator=(const WindowTable &) = delete;

  // The entries in creation order.
  static const std::array<Entry, kCount> &entries();
  // The order in which the windows are added to the root (and deleted):
  // the level select and the loading window come before the mode select.
  static const std::array<int, kCount> &addOrder();

  // Makes the window of that registered name with another factory (for
  // windows whose screen stands in elsewhere); false for an unknown name.
  bool replaceFactory(const std::string &registeredName, Factory factory);

  // Creates every window hidden, adds them to the root, then shows the
  // logo screens with a fade from black.
  void createAll();
  // Takes the windows off the root, then deletes them in the adding order.
  void deleteAll();

  // The window of that registered name, or null.
  HGUI::Window *find(const std::string &registeredName) const;
  HGUI::Window *at(int index) const { return windows[index]; }

private:
  std::array<Factory, kCount> factories;
  std::array<HGUI::Window *, kCount> windows{};
};
