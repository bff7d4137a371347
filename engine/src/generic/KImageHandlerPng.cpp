#include "engine/src/generic/KImageHandlerPng.h"

#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KImage.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include <png.h>
#include <zlib.h>

namespace {

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t readBe32(const unsigned char *p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void appendBe32(std::vector<unsigned char> &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(uint8_t(v >> shift));
}

// ---- CgBI: rewritten into a standard PNG before libpng sees it ----

enum class CgbiKind { None, Rewritten, Broken };

CgbiKind brokenCgbi(const char *why) {
  KEngine::log("PNG: broken CgBI file: %s", why);
  return CgbiKind::Broken;
}

// Size of the filtered image data the header announces (Adam7 included).
uint64_t rawImageSize(uint32_t width, uint32_t height, unsigned bitsPerPixel, bool interlaced) {
  auto rows = [&](uint64_t w, uint64_t h) { return w && h ? h * (1 + (w * bitsPerPixel + 7) / 8) : 0; };
  if (!interlaced)
    return rows(width, height);
  static const unsigned xs[7] = {0, 4, 0, 2, 0, 1, 0}, ys[7] = {0, 0, 4, 0, 2, 0, 1};
  static const unsigned dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
  uint64_t total = 0;
  for (int p = 0; p < 7; ++p) {
    const uint64_t w = width > xs[p] ? (width - xs[p] + dx[p] - 1) / dx[p] : 0;
    const uint64_t h = height > ys[p] ? (height - ys[p] + dy[p] - 1) / dy[p] : 0;
    total += rows(w, h);
  }
  return total;
}

// Whether the image data can inflate to the filtered rows a picture of
// that size needs; one log line when not.
bool imageDataCanFill(uint32_t width, uint32_t height, uint64_t rawSize, uint64_t imageDataBytes) {
  const double fillable = double(imageDataBytes) * KImage::kDeflateBytesPerByte + 64;
  return KImage::dataCanFill("PNG", width, height, double(width) * double(height) * fillable / double(rawSize));
}

// Bytes of image data in the chunks of a standard file, as far as they are
// there.
uint64_t imageDataBytes(const unsigned char *d, size_t size) {
  uint64_t total = 0;
  for (size_t pos = 8; pos <= size && size - pos >= 12;) {
    const uint64_t length = readBe32(d + pos);
    if (std::memcmp(d + pos + 4, "IDAT", 4) == 0)
      total += std::min<uint64_t>(length, size - pos - 8);
    if (length > size - pos - 12)
      break;
    pos += 12 + size_t(length);
  }
  return total;
}

// Inflates the raw deflate stream (no zlib wrapper), never past the size
// the header implies, and wraps it again as a zlib stream. The output grows
// with what the stream really holds, so a tiny file cannot claim a huge
// buffer.
CgbiKind rewrapImageData(const std::vector<unsigned char> &raw, uint64_t cap, std::vector<unsigned char> &zlibData) {
  std::vector<unsigned char> inflated;
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK)
    return brokenCgbi("inflate failed");
  z.next_in = const_cast<Bytef *>(raw.data());
  z.avail_in = uInt(raw.size());
  int status = Z_OK;
  while (status == Z_OK && inflated.size() < cap) {
    const size_t before = inflated.size();
    inflated.resize(before + size_t(std::min<uint64_t>(cap - before, 1 << 16)));
    z.next_out = inflated.data() + before;
    z.avail_out = uInt(inflated.size() - before);
    status = inflate(&z, Z_NO_FLUSH);
    inflated.resize(inflated.size() - z.avail_out);
    if (status == Z_BUF_ERROR)
      break; // input used up: a short stream leaves libpng to complain
  }
  inflateEnd(&z);
  if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
    return brokenCgbi("bad image data");
  uLongf length = compressBound(uLong(inflated.size()));
  zlibData.resize(length);
  if (compress2(zlibData.data(), &length, inflated.data(), uLong(inflated.size()), Z_BEST_SPEED) != Z_OK)
    return brokenCgbi("deflate failed");
  zlibData.resize(length);
  return CgbiKind::Rewritten;
}

// A CgBI file becomes signature, its chunks without "CgBI", and one IDAT of
// standard zlib data with a fresh CRC where the first IDAT stood.
CgbiKind rewriteCgbi(const unsigned char *d, size_t size, std::vector<unsigned char> &out) {
  if (size < 8 + 12 || std::memcmp(d, kSignature, 8) != 0 || std::memcmp(d + 12, "CgBI", 4) != 0)
    return CgbiKind::None;
  const uint64_t firstLength = readBe32(d + 8);
  if (firstLength > size - 8 - 12)
    return brokenCgbi("chunk past the end of the data");
  size_t pos = 8 + 12 + size_t(firstLength);
  out.assign(kSignature, kSignature + 8);
  if (firstLength != 4) {
    // Not a usable marker: drop it and read the rest as a standard PNG.
    KEngine::log("PNG: library warning: Incorrect CgBI chunk length");
    out.insert(out.end(), d + pos, d + size);
    return CgbiKind::None;
  }

  std::vector<unsigned char> idat;
  size_t idatAt = 0;
  bool haveHeader = false, sawIdat = false;
  uint32_t width = 0, height = 0;
  unsigned bitsPerPixel = 0;
  bool interlaced = false;
  while (pos < size) {
    if (size - pos < 12)
      return brokenCgbi("truncated chunk");
    const uint32_t length = readBe32(d + pos);
    if (length > 0x7FFFFFFFu || length > size - pos - 12)
      return brokenCgbi("chunk past the end of the data");
    const unsigned char *type = d + pos + 4, *body = d + pos + 8;
    const size_t chunkSize = 12 + size_t(length);
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (length != 13)
        return brokenCgbi("bad header");
      width = readBe32(body);
      height = readBe32(body + 4);
      const unsigned depth = body[8], colorType = body[9];
      static const unsigned channels[7] = {1, 0, 3, 1, 2, 0, 4};
      if (colorType > 6 || !channels[colorType] || depth == 0 || depth > 16)
        return brokenCgbi("bad header");
      bitsPerPixel = channels[colorType] * depth;
      interlaced = body[12] != 0;
      if (!KImage::sizeAllowed("PNG", width, height))
        return CgbiKind::Broken;
      haveHeader = true;
    }
    if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!haveHeader)
        return brokenCgbi("image data before the header");
      if (!sawIdat)
        idatAt = out.size();
      sawIdat = true;
      idat.insert(idat.end(), body, body + length);
    } else {
      out.insert(out.end(), d + pos, d + pos + chunkSize);
    }
    pos += chunkSize;
    if (std::memcmp(type, "IEND", 4) == 0)
      break;
  }
  if (!sawIdat)
    return brokenCgbi("no image data");

  const uint64_t rawSize = rawImageSize(width, height, bitsPerPixel, interlaced);
  if (!imageDataCanFill(width, height, rawSize, idat.size()))
    return CgbiKind::Broken;
  std::vector<unsigned char> zlibData;
  if (rewrapImageData(idat, rawSize, zlibData) == CgbiKind::Broken)
    return CgbiKind::Broken;
  std::vector<unsigned char> chunk;
  chunk.reserve(zlibData.size() + 12);
  appendBe32(chunk, uint32_t(zlibData.size()));
  chunk.insert(chunk.end(), {'I', 'D', 'A', 'T'});
  chunk.insert(chunk.end(), zlibData.begin(), zlibData.end());
  appendBe32(chunk, uint32_t(crc32(crc32(0, nullptr, 0), chunk.data() + 4, uInt(zlibData.size() + 4))));
  out.insert(out.begin() + std::ptrdiff_t(idatAt), chunk.begin(), chunk.end());
  return CgbiKind::Rewritten;
}

// ---- libpng glue: nothing here holds a C++ object across the error jump ----

void onError(png_structp png, png_const_charp message) {
  KEngine::log("PNG: library error: %s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp message) { KEngine::log("PNG: library warning: %s", message); }

// A size check logs nothing: the decode after it says what is wrong.
void onQuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void onQuietWarning(png_structp, png_const_charp) {}

struct ReadSource {
  const unsigned char *data;
  size_t size;
  size_t pos;
  // Set for a size check: the read stops once libpng has taken the header
  // in, with headerRead set.
  png_infop stopAfterHeader;
  bool headerRead;
};

void readData(png_structp png, png_bytep out, png_size_t length) {
  ReadSource *src = static_cast<ReadSource *>(png_get_io_ptr(png));
  if (src->stopAfterHeader && png_get_image_width(png, src->stopAfterHeader) != 0) {
    src->headerRead = true;
    png_longjmp(png, 1);
  }
  if (src->size - src->pos < length)
    png_error(png, "read past the end of the data");
  std::memcpy(out, src->data + src->pos, length);
  src->pos += length;
}

// Where libpng starts on a file the decoder reads: past the signature and
// a leading CgBI marker (of any length), which the decoder takes out before
// libpng sees the file. 0 when libpng is not handed the file at all.
size_t libpngStart(const unsigned char *d, size_t size) {
  if (size < 8 || std::memcmp(d, kSignature, 8) != 0)
    return 0;
  size_t pos = 8;
  if (size - pos >= 12 && std::memcmp(d + pos + 4, "CgBI", 4) == 0) {
    const uint32_t length = readBe32(d + pos);
    if (length > size - pos - 12)
      return 0;
    pos += 12 + length;
  }
  return pos;
}

struct HeaderState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ReadSource src = {nullptr, 0, 0, nullptr, false};
  png_uint_32 width = 0, height = 0;
  size_t headerAt = 0; // where the header chunk starts
};

// libpng's own reading of the chunks up to and with the header, as the
// decoder has libpng read them (chunks libpng passes over before the header
// included), stopped once the header is in. Quiet, and without the
// decoder's size limits: it answers the size the header announces.
bool readHeader(const unsigned char *data, size_t size, HeaderState *st) {
  const size_t start = libpngStart(data, size);
  if (start == 0)
    return false;
  st->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onQuietError, onQuietWarning);
  if (!st->png)
    return false;
  st->info = png_create_info_struct(st->png);
  if (!st->info)
    return false;
  st->src = {data, size, start, st->info, false};
  if (setjmp(png_jmpbuf(st->png))) {
    if (!st->src.headerRead)
      return false;
  } else {
    png_set_sig_bytes(st->png, 8);
    png_set_read_fn(st->png, &st->src, readData);
    png_read_info(st->png, st->info);
  }
  st->width = png_get_image_width(st->png, st->info);
  st->height = png_get_image_height(st->png, st->info);
  // The header chunk, 25 bytes, is the last thing libpng read.
  st->headerAt = st->src.pos >= 25 ? st->src.pos - 25 : 0;
  return true;
}

struct DecodeState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_bytep *rows = nullptr;
  uint32_t *pixels = nullptr;
  int width = 0, height = 0, channels = 0;
};

bool decodePng(const unsigned char *data, size_t size, DecodeState *st) {
  st->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  if (!st->png) {
    KEngine::log("PNG: k_png_create_read_struct failed to initialize for decoding");
    return false;
  }
  st->info = png_create_info_struct(st->png);
  if (!st->info) {
    KEngine::log("PNG: k_png_create_info_struct failed to initialize for decoding");
    return false;
  }
  ReadSource src = {data, size, 0, nullptr, false};
  if (setjmp(png_jmpbuf(st->png)))
    return false;
  png_set_read_fn(st->png, &src, readData);
  png_set_user_limits(st->png, KImage::kMaxSide, KImage::kMaxSide);
  png_read_info(st->png, st->info);
  const png_uint_32 w = png_get_image_width(st->png, st->info), h = png_get_image_height(st->png, st->info);
  if (!KImage::sizeAllowed("PNG", w, h))
    return false;
  const int colorType = png_get_color_type(st->png, st->info);
  const unsigned bitsPerPixel = unsigned(png_get_channels(st->png, st->info)) * png_get_bit_depth(st->png, st->info);
  const bool interlaced = png_get_interlace_type(st->png, st->info) != PNG_INTERLACE_NONE;
  if (!imageDataCanFill(w, h, rawImageSize(w, h, bitsPerPixel, interlaced), imageDataBytes(data, size)))
    return false;

  png_set_strip_16(st->png);
  if (colorType == PNG_COLOR_TYPE_PALETTE)
    png_set_palette_to_rgb(st->png);
  if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(st->png, st->info) < 8)
    png_set_expand_gray_1_2_4_to_8(st->png);
  if (colorType == PNG_COLOR_TYPE_GRAY)
    png_set_gray_to_rgb(st->png);
  if (png_get_valid(st->png, st->info, PNG_INFO_tRNS))
    png_set_tRNS_to_alpha(st->png);
  png_set_interlace_handling(st->png);
  png_read_update_info(st->png, st->info);

  const int depth = png_get_bit_depth(st->png, st->info);
  if (depth != 8) {
    KEngine::log("PNG: unsupported bit depth (%d)", depth);
    return false;
  }
  st->channels = png_get_channels(st->png, st->info);
  if (st->channels != 3 && st->channels != 4) {
    KEngine::log("PNG: unsupported number of channels (%d)", st->channels);
    return false;
  }
  st->width = int(w);
  st->height = int(h);
  st->pixels = KImage::allocatePixels(st->width, st->height);
  st->rows = new (std::nothrow) png_bytep[h];
  if (!st->pixels || !st->rows) {
    KEngine::log("PNG: out of memory");
    return false;
  }
  // Rows land in the pixel array itself; three-channel rows are widened in
  // place afterwards.
  unsigned char *bytes = reinterpret_cast<unsigned char *>(st->pixels);
  for (png_uint_32 y = 0; y < h; ++y)
    st->rows[y] = bytes + size_t(y) * size_t(w) * 4;
  png_read_image(st->png, st->rows);
  return true;
}

void widenRows(const DecodeState &st) {
  const size_t w = size_t(st.width);
  for (int y = 0; y < st.height; ++y) {
    unsigned char *row = st.rows[y];
    for (size_t x = w; x-- > 0;) {
      row[4 * x + 3] = 255;
      row[4 * x + 2] = row[3 * x + 2];
      row[4 * x + 1] = row[3 * x + 1];
      row[4 * x] = row[3 * x];
    }
  }
}

// CgBI samples are blue, green, red with colour premultiplied by alpha.
void unpackCgbi(const DecodeState &st) {
  unsigned char *p = reinterpret_cast<unsigned char *>(st.pixels);
  const size_t count = size_t(st.width) * size_t(st.height);
  for (size_t i = 0; i < count; ++i, p += 4) {
    std::swap(p[0], p[2]);
    const unsigned a = p[3];
    if (st.channels == 4 && a > 0)
      for (int c = 0; c < 3; ++c)
        p[c] = uint8_t(std::min(255u, p[c] * 255u / a));
  }
}

struct WriteTarget {
  unsigned char *buffer;
  size_t capacity;
  size_t length;
};

void writeData(png_structp png, png_bytep data, png_size_t length) {
  WriteTarget *target = static_cast<WriteTarget *>(png_get_io_ptr(png));
  if (target->capacity - target->length < length)
    png_error(png, "output buffer is full");
  std::memcpy(target->buffer + target->length, data, length);
  target->length += length;
}

void flushData(png_structp) {}

struct EncodeState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  WriteTarget target = {nullptr, 0, 0};
};

bool encodePng(const KImage *image, EncodeState *st) {
  st->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  if (!st->png) {
    KEngine::log("PNG: k_png_create_write_struct failed to initialize for encoding");
    return false;
  }
  st->info = png_create_info_struct(st->png);
  if (!st->info) {
    KEngine::log("PNG: k_png_create_info_struct failed to initialize for encoding");
    return false;
  }
  const size_t w = size_t(image->getWidth()), h = size_t(image->getHeight());
  st->target.capacity = w * h * 6 + 4096;
  st->target.buffer = new (std::nothrow) unsigned char[st->target.capacity];
  if (!st->target.buffer)
    return false;
  std::memset(st->target.buffer, 0xFF, st->target.capacity);
  if (setjmp(png_jmpbuf(st->png)))
    return false;
  png_set_write_fn(st->png, &st->target, writeData, flushData);
  const bool alpha = image->hasAlpha();
  png_set_IHDR(st->png, st->info, png_uint_32(w), png_uint_32(h), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(st->png, st->info);
  // Pixels are RGBA in memory; for RGB the fourth byte is dropped.
  if (!alpha)
    png_set_filler(st->png, 0, PNG_FILLER_AFTER);
  unsigned char *bytes = reinterpret_cast<unsigned char *>(image->getPixels());
  for (size_t y = 0; y < h; ++y)
    png_write_row(st->png, bytes + y * w * 4);
  png_write_end(st->png, st->info);
  return true;
}

} // namespace

bool KImageHandlerPng::decode(const unsigned char *data, size_t size, KImage *image) {
  std::vector<unsigned char> rewritten;
  const CgbiKind cgbi = rewriteCgbi(data, size, rewritten);
  if (cgbi == CgbiKind::Broken)
    return false;
  if (!rewritten.empty()) {
    data = rewritten.data();
    size = rewritten.size();
  }
  DecodeState st;
  const bool ok = decodePng(data, size, &st);
  if (ok) {
    if (st.channels == 3)
      widenRows(st);
    if (cgbi == CgbiKind::Rewritten)
      unpackCgbi(st);
    image->setPicture(st.width, st.height, st.channels == 4, st.pixels);
  } else {
    delete[] st.pixels;
  }
  png_destroy_read_struct(&st.png, &st.info, nullptr);
  delete[] st.rows;
  return ok;
}

bool KImageHandlerPng::readSize(const unsigned char *d, size_t size, int64_t &width, int64_t &height) {
  HeaderState st;
  const bool ok = readHeader(d, size, &st);
  png_destroy_read_struct(&st.png, &st.info, nullptr);
  if (!ok)
    return false;
  width = st.width;
  height = st.height;
  return true;
}

bool KImageHandlerPng::headerFirst(const unsigned char *d, size_t size,
                                   std::vector<unsigned char> &out) {
  const size_t start = libpngStart(d, size);
  if (start == 0 || (size - start >= 8 && std::memcmp(d + start + 4, "IHDR", 4) == 0))
    return false;
  HeaderState st;
  const bool ok = readHeader(d, size, &st);
  png_destroy_read_struct(&st.png, &st.info, nullptr);
  if (!ok || st.headerAt < start || std::memcmp(d + st.headerAt + 4, "IHDR", 4) != 0)
    return false;
  out.assign(d, d + start);
  out.insert(out.end(), d + st.headerAt, d + size);
  return true;
}

bool KImageHandlerPng::encode(unsigned char *&outData, size_t &outSize, const KImage *image, int) {
  if (!encodable(image))
    return false;
  EncodeState st;
  const bool ok = encodePng(image, &st);
  png_destroy_write_struct(&st.png, &st.info);
  if (!ok) {
    delete[] st.target.buffer;
    return false;
  }
  outData = st.target.buffer;
  outSize = st.target.length;
  return true;
}
