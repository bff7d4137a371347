#pragma once

// Root of every engine class; its only virtual operation is the destructor.
class KObjectBase {
public:
  virtual ~KObjectBase() {}
};
