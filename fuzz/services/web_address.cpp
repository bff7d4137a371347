// Fuzz target: any bytes as a web address, with and without the scheme
// required. An address that parses has a host, and reads back the same.
#include "services/http/WebAddress.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  for (bool optional : {false, true}) {
    WebAddress a;
    if (!a.parse(text, optional)) {
      if (!a.host.empty() || !a.scheme.empty())
        __builtin_trap();
      continue;
    }
    if (a.host.empty() || (a.scheme != "http" && a.scheme != "https") || a.port == 0 || a.port > 65535)
      __builtin_trap();
    WebAddress again;
    if (!again.parse(a.text()) || again.text() != a.text() || again.host != a.host || again.rest != a.rest ||
        again.userInfo != a.userInfo || again.port != a.port)
      __builtin_trap();
    if (a.withoutUserInfo().find('@') != std::string::npos && a.rest.find('@') == std::string::npos)
      __builtin_trap();
  }
  return 0;
}
