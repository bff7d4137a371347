// Fuzz target: any bytes as a level binary file, read as a stream of values
// whose kinds the bytes themselves choose.
#include "gui/data/BinaryFile.h"
#include "gui/data/Colour.h"
#include "fuzz/gui/GuiFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  guifuzz::quietLog();
  BinaryFile file;
  file.openBytes(std::string(reinterpret_cast<const char *>(data), size), "fuzz");
  BinaryFile out;
  // Every pass reads at least one byte, so this ends.
  while (!file.failed() && file.bytesLeft() > 0) {
    switch (file.readByte() % 6) {
    case 0: out.writeBool(file.readBool()); break;
    case 1: out.writeInt(file.readInt()); break;
    case 2: {
      double d = file.readDouble();
      if (d != d || d - d != 0)
        __builtin_trap(); // never a NaN or an infinity
      out.writeDouble(d);
      break;
    }
    case 3: out.writeByte(file.readByte()); break;
    case 4: {
      std::string s = file.readString();
      if (s.size() > size)
        __builtin_trap(); // never longer than the file
      out.writeString(s);
      break;
    }
    default: {
      Colour c;
      c.readBinary(file);
      c.writeBinary(out);
      break;
    }
    }
  }
  return 0;
}
