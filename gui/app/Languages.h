#pragma once
// The language index that selects fonts and texts: 0 English, 1 French,
// 2 German, 3 Italian, 4 Japanese, 5 Polish, 6 Russian, 7 Spanish. The game
// runs in English; nothing changes the index.
class Languages {
public:
  static Languages *getInstance(); // created with index 0
  static void destroy();

  explicit Languages(int index = 0) : index_(index) {}

  int getLanguage() const { return index_; }
  bool isJapanese() const { return index_ == 4; }
  // Neither English nor Japanese.
  bool isInternational() const { return index_ != 0 && index_ != 4; }

private:
  int index_;
};
