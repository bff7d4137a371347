#include "engine/src/generic/KImageHandlerJpg.h"

#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KImage.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

// libjpeg calls back through C; every function below that can be left by
// the error jump holds no C++ object with a destructor.
namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  bool warned; // a warning of this decode is in the log already
  bool quiet;  // reading the size only: nothing goes to the log
};

// A fatal error returns to the codec instead of ending the program; a
// damaged picture still leaves one line in the log.
void errorExit(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  ErrorManager *err = reinterpret_cast<ErrorManager *>(cinfo->err);
  if (!err->quiet) {
    (*cinfo->err->format_message)(cinfo, message);
    KEngine::log("Jpeg: library error: %s", message);
  }
  longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

// A damaged file can make libjpeg warn thousands of times in one decode
// (every skip past the end is another premature end of file): the first
// warning goes to the log, the rest are only counted.
void emitMessage(j_common_ptr cinfo, int level) {
  ErrorManager *err = reinterpret_cast<ErrorManager *>(cinfo->err);
  if (level >= 0)
    return; // trace messages
  ++err->pub.num_warnings;
  if (err->warned || err->quiet)
    return;
  err->warned = true;
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  KEngine::log("Jpeg: library warning: %s", message);
}

void installErrorManager(ErrorManager *err) {
  jpeg_std_error(&err->pub);
  err->pub.error_exit = errorExit;
  err->pub.emit_message = emitMessage;
  err->warned = false;
  err->quiet = false;
}

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

struct MemorySource {
  jpeg_source_mgr pub;
  const JOCTET *data;
  size_t size;
  bool refilled; // the data ran out at least once
  bool quiet;
};

void initSource(j_decompress_ptr cinfo) {
  MemorySource *src = reinterpret_cast<MemorySource *>(cinfo->src);
  src->pub.next_input_byte = src->data;
  src->pub.bytes_in_buffer = src->size;
}

// Only reached when the data is exhausted: hand libjpeg an end marker so a
// truncated file ends as a (partly grey) picture, never a read past it.
boolean fillInputBuffer(j_decompress_ptr cinfo) {
  MemorySource *src = reinterpret_cast<MemorySource *>(cinfo->src);
  if (!src->refilled && !src->quiet)
    std::fputs("jmem_src: fill_input_buffer: should not be called.\n", stderr);
  src->refilled = true;
  WARNMS(cinfo, JWRN_JPEG_EOF);
  cinfo->src->next_input_byte = kEndOfImage;
  cinfo->src->bytes_in_buffer = 2;
  return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0)
    return;
  jpeg_source_mgr *src = cinfo->src;
  while (size_t(count) > src->bytes_in_buffer) {
    count -= long(src->bytes_in_buffer);
    fillInputBuffer(cinfo);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= size_t(count);
}

void termSource(j_decompress_ptr) {}

struct MemoryDestination {
  jpeg_destination_mgr pub;
  JOCTET *buffer;
  size_t size;
};

void initDestination(j_compress_ptr cinfo) {
  MemoryDestination *dest = reinterpret_cast<MemoryDestination *>(cinfo->dest);
  if (!dest->buffer) {
    std::fputs("jmem_dest: init_destination: buffer not allocated\n", stderr);
    ERREXIT(cinfo, JERR_BUFFER_SIZE);
  }
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = dest->size;
}

boolean emptyOutputBuffer(j_compress_ptr cinfo) {
  std::fputs("jmem_dest: empty_output_buffer: buffer should not ever be full\n", stderr);
  ERREXIT(cinfo, JERR_BUFFER_SIZE);
  return FALSE;
}

void termDestination(j_compress_ptr) {}

void useMemorySource(j_decompress_ptr cinfo, const unsigned char *data, size_t size, bool quiet) {
  MemorySource *src = static_cast<MemorySource *>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemorySource)));
  src->pub.init_source = initSource;
  src->pub.fill_input_buffer = fillInputBuffer;
  src->pub.skip_input_data = skipInputData;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = termSource;
  src->pub.next_input_byte = nullptr;
  src->pub.bytes_in_buffer = 0;
  src->data = data;
  src->size = size;
  src->refilled = false;
  src->quiet = quiet;
  cinfo->src = &src->pub;
}

// Reads the markers up to the first scan: the frame header's size.
bool readJpegSize(const unsigned char *data, size_t size, JDIMENSION *width, JDIMENSION *height) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  installErrorManager(&err);
  err.quiet = true;
  cinfo.err = &err.pub;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  useMemorySource(&cinfo, data, size, true);
  const bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
  *width = cinfo.image_width;
  *height = cinfo.image_height;
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

void limitScans(j_common_ptr common) {
  const int scans = reinterpret_cast<j_decompress_ptr>(common)->input_scan_number;
  if (scans <= KImage::kMaxJpegScans)
    return;
  KEngine::log("Jpeg: too many scans (%d)", scans);
  longjmp(reinterpret_cast<ErrorManager *>(common->err)->jump, 1);
}

// Pixels are kept outside the jump's reach: the decoder frees them on
// either path.
struct DecodeState {
  uint32_t *pixels = nullptr;
  int width = 0, height = 0;
};

bool decodeJpeg(const unsigned char *data, size_t size, DecodeState *state) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  installErrorManager(&err);
  cinfo.err = &err.pub;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);

  useMemorySource(&cinfo, data, size, false);

  jpeg_read_header(&cinfo, TRUE);
  if (!KImage::sizeAllowed("Jpeg", cinfo.image_width, cinfo.image_height) ||
      !KImage::dataCanFill("Jpeg", cinfo.image_width, cinfo.image_height, double(size) * KImage::kJpegPixelsPerByte)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Every scan walks the whole picture: libjpeg asks the monitor before
  // each step of its input, so endless scans are refused as they come.
  jpeg_progress_mgr scanLimit{};
  scanLimit.progress_monitor = limitScans;
  cinfo.progress = &scanLimit;
  // libjpeg-turbo writes the image's RGBA bytes itself, grey included;
  // other colour spaces keep their own output and are refused below.
  const J_COLOR_SPACE space = cinfo.jpeg_color_space;
  if (space == JCS_GRAYSCALE || space == JCS_YCbCr || space == JCS_RGB)
    cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  const int components = cinfo.output_components;
  if (components != 1 && components != 3 && !(components == 4 && cinfo.out_color_space == JCS_EXT_RGBA)) {
    KEngine::log("Jpeg: unsupported number of color components (%d)", components);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const int w = int(cinfo.output_width), h = int(cinfo.output_height);
  state->pixels = KImage::allocatePixels(w, h);
  if (!state->pixels) {
    KEngine::log("Jpeg: out of memory");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  state->width = w;
  state->height = h;
  if (components == 4) {
    // Straight into the picture, as many rows a call as libjpeg gives.
    JSAMPARRAY rows = static_cast<JSAMPARRAY>((*cinfo.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, sizeof(JSAMPROW) * size_t(h)));
    for (int y = 0; y < h; ++y)
      rows[y] = reinterpret_cast<JSAMPROW>(state->pixels + size_t(y) * size_t(w));
    while (cinfo.output_scanline < cinfo.output_height) {
      const JDIMENSION y = cinfo.output_scanline;
      if (jpeg_read_scanlines(&cinfo, rows + y, cinfo.output_height - y) == 0)
        break;
    }
  } else {
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                JDIMENSION(w * components), 1);
    while (cinfo.output_scanline < cinfo.output_height) {
      const size_t y = cinfo.output_scanline;
      if (jpeg_read_scanlines(&cinfo, row, 1) != 1)
        break;
      uint32_t *out = state->pixels + y * size_t(w);
      const JSAMPLE *in = row[0];
      for (int x = 0; x < w; ++x, in += components)
        out[x] = components == 1 ? KImage::rgba(in[0], in[0], in[0], 255) : KImage::rgba(in[0], in[1], in[2], 255);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

struct EncodeState {
  unsigned char *buffer = nullptr;
  size_t length = 0;
};

bool encodeJpeg(const KImage *image, int quality, EncodeState *state) {
  const int w = image->getWidth(), h = image->getHeight();
  jpeg_compress_struct cinfo;
  ErrorManager err;
  installErrorManager(&err);
  cinfo.err = &err.pub;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);

  const size_t capacity = size_t(w) * size_t(h) * 6 + 4096;
  state->buffer = new (std::nothrow) unsigned char[capacity];
  MemoryDestination *dest = static_cast<MemoryDestination *>((*cinfo.mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, sizeof(MemoryDestination)));
  dest->pub.init_destination = initDestination;
  dest->pub.empty_output_buffer = emptyOutputBuffer;
  dest->pub.term_destination = termDestination;
  dest->buffer = state->buffer;
  dest->size = capacity;
  cinfo.dest = &dest->pub;

  cinfo.image_width = JDIMENSION(w);
  cinfo.image_height = JDIMENSION(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  JSAMPARRAY row =
      (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, JDIMENSION(w * 3), 1);
  const unsigned char *src = reinterpret_cast<const unsigned char *>(image->getPixels());
  while (cinfo.next_scanline < cinfo.image_height) {
    const unsigned char *in = src + size_t(cinfo.next_scanline) * size_t(w) * 4;
    JSAMPLE *out = row[0];
    for (int x = 0; x < w; ++x, in += 4) {
      *out++ = in[0];
      *out++ = in[1];
      *out++ = in[2];
    }
    jpeg_write_scanlines(&cinfo, row, 1);
  }
  jpeg_finish_compress(&cinfo);
  state->length = capacity - dest->pub.free_in_buffer;
  jpeg_destroy_compress(&cinfo);
  return true;
}

} // namespace

bool KImageHandlerJpg::decode(const unsigned char *data, size_t size, KImage *image) {
  DecodeState state;
  if (!decodeJpeg(data, size, &state)) {
    delete[] state.pixels;
    return false;
  }
  image->setPicture(state.width, state.height, false, state.pixels);
  return true;
}

bool KImageHandlerJpg::readSize(const unsigned char *data, size_t size, int64_t &width, int64_t &height) {
  JDIMENSION w = 0, h = 0;
  if (!readJpegSize(data, size, &w, &h))
    return false;
  width = w;
  height = h;
  return true;
}

bool KImageHandlerJpg::encode(unsigned char *&outData, size_t &outSize, const KImage *image, int quality) {
  if (!encodable(image))
    return false;
  EncodeState state;
  if (!encodeJpeg(image, quality, &state)) {
    delete[] state.buffer;
    return false;
  }
  outData = state.buffer;
  outSize = state.length;
  return true;
}
