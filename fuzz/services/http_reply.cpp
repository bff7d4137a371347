// Fuzz target: any bytes as what a server answers. The first byte picks the
// mode and the cap; the rest is split into header lines up to the first
// empty line, then into body pieces whose sizes come from the data.
#include "services/http/HttpReply.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const bool binary = data[0] & 1;
  const size_t caps[] = {0, 1, 100, 2000, 4096, 1 << 20};
  const size_t cap = caps[(data[0] >> 1) % 6];
  HttpReply reply(binary, cap);
  const char *p = reinterpret_cast<const char *>(data + 1);
  const char *end = reinterpret_cast<const char *>(data + size);
  bool ok = true;
  while (ok && p < end && !reply.headersDone()) {
    const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    const char *lineEnd = nl ? nl + 1 : end;
    ok = reply.headerLine(p, size_t(lineEnd - p));
    p = lineEnd;
  }
  size_t fed = 0;
  while (ok && p < end) {
    size_t piece = 1 + size_t(static_cast<unsigned char>(*p)) * 17;
    if (piece > size_t(end - p))
      piece = size_t(end - p);
    ok = reply.bodyData(p, piece);
    if (ok)
      fed += piece;
    p += piece;
  }
  // The reply never keeps more than it accepted, nor more than the cap.
  if (reply.getReceived() != fed || fed > cap)
    __builtin_trap();
  if (binary) {
    if (!reply.getText().empty() || reply.takeBytes().size() != fed)
      __builtin_trap();
  } else if (reply.getText().size() > fed || std::memchr(reply.getText().data(), 0, reply.getText().size())) {
    __builtin_trap();
  }
  return 0;
}
