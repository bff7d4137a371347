/*
 * Owns the queued comics and forwards drawing and mouse tests to the front one, doing nothing when
 * the queue is empty.
 */
#include "screens/comics/ComicSet.h"

#include "screens/hud/TextBubble.h"

ComicSet::ComicSet() : bubble_(new TextBubble(nullptr)) {
  bubble_->setAlphaFactor(0.9f);
  bubble_->setShown(true);
}
ComicSet::~ComicSet() = default;

void ComicSet::showFirst() {
  if (Comic *comic = front())
    comic->show();
}

void ComicSet::next() {
  if (comics_.empty())
    return;
  // The last page is kept so it can still be drawn while its window fades out. With two comics,
  // the first call shows the second and the next call only sets the flag.
  if (comics_.size() == 1) {
    finished_ = true;
    return;
  }
  comics_.pop_front();
  comics_.front()->show();
}

void ComicSet::clear() {
  comics_.clear();
  finished_ = true;
}

void ComicSet::draw(int x, int y, double alpha) {
  if (Comic *comic = front())
    comic->draw(x, y, bubble_.get(), alpha);
}

void ComicSet::updateMouseOver(int x, int y, bool overChild) {
  if (Comic *comic = front())
    comic->updateMouseOver(x, y, overChild);
}

int ComicSet::addComic(std::unique_ptr<Comic> comic) {
  finished_ = false;
  comics_.push_back(std::move(comic));
  // The index is a position in the queue, so it shifts when next() removes the front: 2 becomes 1.
  return static_cast<int>(comics_.size()) - 1;
}

bool ComicSet::hasRoom() const { return getCount() < kMaxComics; }

Comic *ComicSet::getComic(int index) const {
  if (index < 0)
    index = 0;
  if (index >= static_cast<int>(comics_.size()))
    return nullptr;
  return comics_[static_cast<size_t>(index)].get();
}
