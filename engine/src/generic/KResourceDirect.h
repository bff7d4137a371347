#pragma once
// The file-system archive and the files it opens.
#include "engine/src/generic/KObjectListable.h"
#include "engine/src/generic/KResource.h"

#include <cstdio>

class KResourceFileDirect : public KResourceFile, public KObjectListable {
public:
  // Takes ownership of an open stream (may be none).
  explicit KResourceFileDirect(FILE *stream) : stream_(stream) {}
  ~KResourceFileDirect() override;
  int seek(int whence, long offset) override;
  int tell(long *position) override;
  int read(void *buffer, size_t size) override;

private:
  FILE *stream_;
};

class KResourceArchiveDirect : public KResourceArchive, public KObjectListable {
public:
  int getPriority() override { return 1000; }
  bool isAvailable() override { return true; }
  bool stat(const char *path, KFileStatus *status) override;
  KResourceFile *openFile(const char *path) override;
  bool readWholeFile(const char *path, unsigned char **data, size_t *size) override;
};
