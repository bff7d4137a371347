#pragma once
// File access for engine resources: an open file, the archive that opens
// files, and the resource object that owns one open file.
#include "engine/src/generic/KObjectBase.h"
#include "engine/platform/KPlatform.h"

#include <cstddef>

enum KResourceError { K_RES_OK = 0, K_RES_FAILED = 1002 };

// Seek origins as for fseek.
enum KResourceSeek { K_RES_BEGIN = 0, K_RES_CURRENT = 1, K_RES_END = 2 };

class KResourceFile {
public:
  virtual ~KResourceFile() {}
  virtual int seek(int whence, long offset) = 0;
  virtual int tell(long *position) = 0;
  virtual int read(void *buffer, size_t size) = 0;
};

class KResourceArchive {
public:
  virtual ~KResourceArchive() {}
  virtual int getPriority() = 0;
  virtual bool isAvailable() = 0;
  virtual bool stat(const char *path, KFileStatus *status) = 0;
  // A newly opened file (owned by the caller), or none.
  virtual KResourceFile *openFile(const char *path) = 0;
  // The whole file in a new array (the caller frees it with delete[]).
  virtual bool readWholeFile(const char *path, unsigned char **data, size_t *size) = 0;
};

// Owns one open resource file.
class KResource : public KObjectBase {
public:
  explicit KResource(KResourceFile *file = nullptr) : file_(file) {}
  ~KResource() override { delete file_; }
  KResource(const KResource &) = delete;
  KResource &operator=(const KResource &) = delete;
  KResourceFile *getFile() const { return file_; }

private:
  KResourceFile *file_;
};
