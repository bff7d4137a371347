#pragma once
// The queue of comics between levels: filled by the level's comic script
// functions, shown front first by the comic window, which steps through it.
#include <deque>
#include <memory>

#include "screens/comics/Comic.h"

class TextBubble;

class ComicSet {
public:
  ComicSet();
  ~ComicSet();
  ComicSet(const ComicSet &) = delete;
  ComicSet &operator=(const ComicSet &) = delete;

  // True while a queued comic is not yet finished.
  bool hasComic() const { return !finished_; }
  void showFirst();
  // The last comic stays in place (finished) until the set is cleared.
  void next();
  void clear();
  void draw(int x, int y, double alpha);
  void updateMouseOver(int x, int y, bool overChild);

  // A new comic at the back (the finished flag cleared); its index.
  int addComic(std::unique_ptr<Comic> comic);
  // Whether another comic may be queued; each holds a full-screen picture,
  // so a script gets kMaxComics until the set is cleared.
  bool hasRoom() const;
  static constexpr int kMaxComics = 16;
  // The comic of a script's index: negative means 0; null past the end.
  Comic *getComic(int index) const;
  int getCount() const { return static_cast<int>(comics_.size()); }
  Comic *front() const { return comics_.empty() ? nullptr : comics_.front().get(); }
  TextBubble &getBubble() const { return *bubble_; }

private:
  std::deque<std::unique_ptr<Comic>> comics_;
  // Shows the text of the mouse-over region under the pointer.
  std::unique_ptr<TextBubble> bubble_;
  bool finished_ = true;
};
