#pragma once
// Engine objects that can sit in an intrusive list, and the list itself.
#include "engine/src/generic/KObjectBase.h"

class KObjectListable : public KObjectBase {
public:
  KObjectListable *prevListable = nullptr;
  KObjectListable *nextListable = nullptr;
};

// An intrusive list of listable objects. It never owns its elements: its
// destructor only releases the list object itself.
template <class T> class KList : public KObjectListable {
public:
  void addToTail(T *element) {
    KObjectListable *node = element;
    node->prevListable = tail_;
    node->nextListable = nullptr;
    if (tail_)
      tail_->nextListable = node;
    else
      head_ = node;
    tail_ = node;
    ++count_;
  }

  void remove(T *element) {
    KObjectListable *node = element;
    if (node->prevListable)
      node->prevListable->nextListable = node->nextListable;
    else if (head_ == node)
      head_ = node->nextListable;
    else
      return; // not in this list
    if (node->nextListable)
      node->nextListable->prevListable = node->prevListable;
    else
      tail_ = node->prevListable;
    node->prevListable = node->nextListable = nullptr;
    --count_;
  }

  T *getHead() const { return static_cast<T *>(head_); }
  T *getTail() const { return static_cast<T *>(tail_); }
  static T *getNext(T *element) { return static_cast<T *>(static_cast<KObjectListable *>(element)->nextListable); }
  int getCount() const { return count_; }

private:
  KObjectListable *head_ = nullptr;
  KObjectListable *tail_ = nullptr;
  int count_ = 0;
};
