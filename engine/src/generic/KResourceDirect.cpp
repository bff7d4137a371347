/*
 * Serves engine resources from ordinary files through C streams. The archive normalises the
 * slashes of each path, then either hands out a file object that closes its stream when destroyed,
 * or loads the whole file at once and closes the stream itself.
 */
#include "engine/src/generic/KResourceDirect.h"

#include "engine/platform/KPlatform.h"

#include <string>
#include <sys/stat.h>

KResourceFileDirect::~KResourceFileDirect() {
  if (stream_)
    std::fclose(stream_);
}

int KResourceFileDirect::seek(int whence, long offset) {
  if (!stream_)
    return K_RES_FAILED;
  // Any value other than current or end counts from the beginning.
  int origin = whence == K_RES_CURRENT ? SEEK_CUR : whence == K_RES_END ? SEEK_END : SEEK_SET;
  return std::fseek(stream_, offset, origin) == 0 ? K_RES_OK : K_RES_FAILED;
}

int KResourceFileDirect::tell(long *position) {
  if (!stream_ || !position)
    return K_RES_FAILED;
  long at = std::ftell(stream_);
  if (at == -1)
    return K_RES_FAILED;
  *position = at;
  return K_RES_OK;
}

int KResourceFileDirect::read(void *buffer, size_t size) {
  if (size == 0)
    return K_RES_OK;
  if (!stream_ || !buffer)
    return K_RES_FAILED;
  // All or nothing: a short read fails, though the stream has moved and the buffer may be partly
  // filled.
  return std::fread(buffer, 1, size, stream_) == size ? K_RES_OK : K_RES_FAILED;
}

bool KResourceArchiveDirect::stat(const char *path, KFileStatus *status) {
  return KPlatform::fileStatus(KPlatform::slashedPath(path).c_str(), status);
}

KResourceFile *KResourceArchiveDirect::openFile(const char *path) {
  FILE *stream = std::fopen(KPlatform::slashedPath(path).c_str(), "rb");
  if (!stream)
    return nullptr;
  return new KResourceFileDirect(stream);
}

bool KResourceArchiveDirect::readWholeFile(const char *path, unsigned char **data, size_t *size) {
  if (!data || !size)
    return false;
  FILE *stream = std::fopen(KPlatform::slashedPath(path).c_str(), "rb");
  if (!stream)
    return false;
  // A folder opens for reading on Linux and reports a bogus length.
  struct stat st;
  long length = -1;
  // length stays -1 unless every step succeeds, so one test below catches all the failures.
  if (fstat(fileno(stream), &st) == 0 && S_ISREG(st.st_mode) && std::fseek(stream, 0, SEEK_END) == 0)
    length = std::ftell(stream);
  if (length < 0 || std::fseek(stream, 0, SEEK_SET) != 0) {
    std::fclose(stream);
    return false;
  }
  // An empty file succeeds with a one-byte array and size 0, which the caller still has to free.
  unsigned char *bytes = new unsigned char[length > 0 ? length : 1];
  size_t got = length > 0 ? std::fread(bytes, 1, static_cast<size_t>(length), stream) : 0;
  std::fclose(stream);
  // A file that shrank or failed during the read is refused, and the outputs are left unchanged.
  if (got != static_cast<size_t>(length)) {
    delete[] bytes;
    return false;
  }
  *data = bytes;
  *size = got;
  return true;
}
