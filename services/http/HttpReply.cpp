/*
 * Checks an HTTP answer line by line and then collects its body under a size cap. Header lines
 * must come first, up to the empty line that ends the final block; only after a 200 block is body
 * data accepted. A refusal leaves its reason in error_ and returns false, and the caller has to
 * stop feeding, since later calls are not blocked by an earlier refusal.
 */
#include "services/http/HttpReply.h"

#include <cstring>

namespace {

// The line without its CR/LF ending.
std::string trimLineEnd(const char *data, size_t size) {
  // A bare line ending becomes an empty string, which headerLine takes as the end of the block.
  while (size > 0 && (data[size - 1] == '\n' || data[size - 1] == '\r'))
    --size;
  return std::string(data, size);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// "HTTP/x y" with a three-digit code y; 0 when the line is no status line.
int parseStatusLine(const std::string &line) {
  if (line.compare(0, 5, "HTTP/") != 0)
    return 0;
  size_t i = line.find(' ');
  if (i == std::string::npos)
    return 0;
  while (i < line.size() && line[i] == ' ')
    ++i;
  // The length is tested first, so the three digit reads stay inside the line. In "HTTP/1.1 200
  // OK" i is 9 here and the code is 200.
  if (i + 3 > line.size() || !isDigit(line[i]) || !isDigit(line[i + 1]) || !isDigit(line[i + 2]))
    return 0;
  // A longer number such as "2000" is refused, not cut to 200.
  if (i + 3 < line.size() && line[i + 3] != ' ')
    return 0;
  return (line[i] - '0') * 100 + (line[i + 1] - '0') * 10 + (line[i + 2] - '0');
}

// The value of a "Content-Length:" line; -1 when the line is another header
// or its value is no number. Values past 18 digits read as a huge length.
long long parseContentLength(const std::string &line) {
  static const char kName[] = "content-length:";
  const size_t n = sizeof(kName) - 1;
  if (line.size() < n)
    return -1;
  for (size_t i = 0; i < n; ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
    if (c != kName[i])
      return -1;
  }
  size_t i = n;
  while (i < line.size() && isBlank(line[i]))
    ++i;
  if (i == line.size() || !isDigit(line[i]))
    return -1;
  long long value = 0;
  int digits = 0;
  for (; i < line.size() && isDigit(line[i]); ++i) {
    // Eighteen digits always fit in a long long, while a nineteenth could overflow.
    if (++digits > 18)
      return 1LL << 62;
    value = value * 10 + (line[i] - '0');
  }
  while (i < line.size() && isBlank(line[i]))
    ++i;
  // Trailing blanks are fine, but "12a" or "12 34" gives -1, as if no length was declared.
  return i == line.size() ? value : -1;
}

} // namespace

HttpReply::HttpReply(bool binary, size_t maxBytes) : binary_(binary), maxBytes_(maxBytes) {}

bool HttpReply::reject(const std::string &why) {
  error_ = why;
  return false;
}

bool HttpReply::headerLine(const char *data, size_t size) {
  if (headersDone_)
    return true;
  std::string line = trimLineEnd(data, size);
  if (line.empty()) {
    // End of a header block; an interim 1xx answer is followed by another.
    if (status_ >= 100 && status_ < 200) {
      // Without this reset the next status line would be read as an ordinary header and the 1xx
      // code would stay.
      status_ = 0;
      declaredLength_ = -1;
      return true;
    }
    headersDone_ = true;
    if (status_ != 200)
      return reject(status_ == 0 ? "no status line" : "status " + std::to_string(status_));
    // The sign is tested before the cast: -1 would turn into a huge number and refuse every answer
    // without a length.
    if (declaredLength_ >= 0 && (unsigned long long)declaredLength_ > maxBytes_)
      return reject("declared length " + std::to_string(declaredLength_) + " over the cap of " +
                    std::to_string(maxBytes_) + " bytes");
    return true;
  }
  if (status_ == 0) {
    status_ = parseStatusLine(line);
    return true;
  }
  long long length = parseContentLength(line);
  if (length >= 0)
    declaredLength_ = length;
  return true;
}

bool HttpReply::bodyData(const char *data, size_t size) {
  if (!headersDone_ || status_ != 200)
    return reject("body before a complete 200 header");
  // received_ never passes maxBytes_, so the subtraction cannot wrap, as a sum could. With a cap
  // of 100 and 90 received, 10 more bytes pass and 11 are refused.
  if (size > maxBytes_ - received_)
    return reject("body over the cap of " + std::to_string(maxBytes_) + " bytes");
  received_ += size;
  if (binary_) {
    bytes_.insert(bytes_.end(), data, data + size);
    return true;
  }
  while (size > 0) {
    // Slices are counted over the whole body, not per call: 2500 bytes fill one slice and leave
    // 500 in the next, so the following call has room for 1500.
    size_t room = kSliceSize - sliceUsed_;
    size_t take = size < room ? size : room;
    if (!sliceCut_) {
      const void *zero = std::memchr(data, 0, take);
      size_t keep = zero ? size_t(static_cast<const char *>(zero) - data) : take;
      text_.append(data, keep);
      sliceCut_ = zero != nullptr;
    }
    // Bytes after a zero are dropped from the text but still counted, which keeps the slice
    // borders in place.
    data += take;
    size -= take;
    sliceUsed_ += take;
    if (sliceUsed_ == kSliceSize) {
      sliceUsed_ = 0;
      sliceCut_ = false;
    }
  }
  return true;
}

std::vector<unsigned char> HttpReply::takeBytes() {
  std::vector<unsigned char> out;
  out.swap(bytes_);
  return out;
}
