#pragma once
// The program's font table: eleven numbered slots that windows and screens
// address by index. Several slots share one Font; the table owns each
// distinct Font once. The files are TrueType fonts with the extension ".mf"
// in the fonts folder, chosen by the language.
#include <array>
#include <string>

class Font;
class Languages;

class Fonts {
public:
  static constexpr int kSlotCount = 11;

  // Built on first use from the fonts folder and the current language.
  static Fonts *getInstance();
  // Built from the given fonts folder unless a table exists already (tests
  // and tools point it at their own fonts).
  static Fonts *createInstance(const std::string &fontsFolder);
  static void destroy();

  // A table of the fonts in fontsFolder (ending in '/') for the language.
  Fonts(const std::string &fontsFolder, const Languages &language);
  ~Fonts();
  Fonts(const Fonts &) = delete;
  Fonts &operator=(const Fonts &) = delete;

  // The font of slot 0..10, possibly null; null outside that range.
  Font *getFont(int slot) const;

  // A new font for the start-up loading text, owned by the caller.
  static Font *createLoadingFont();
  static Font *createLoadingFont(const std::string &fontsFolder, const Languages &language);

private:
  std::array<Font *, kSlotCount> slots_{};
};
