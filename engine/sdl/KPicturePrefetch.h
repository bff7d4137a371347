#pragma once
// Pictures decoded ahead on the worker pool. start() queues one decode per
// file; KPictureDecoder::decodeFile of the same path and channel count then
// takes that result (waiting for it while it still runs) instead of reading
// the file itself. Only a decode that worked is handed over: a missing or
// damaged file is read again by the caller, which reports it as ever.
#include <cstddef>
#include <string>
#include <vector>

class KPictureDecoder;

class KPicturePrefetch {
public:
  // wantedChannels as for KPictureDecoder; a file already waiting with that
  // channel count is not queued twice.
  static void start(const std::vector<std::string> &paths, int wantedChannels);
  // True, with the decode moved into picture, when one was started for
  // exactly this path and channel count and it worked. A result is handed
  // over once; the next call for the path finds nothing.
  static bool take(const char *path, int wantedChannels, KPictureDecoder &picture);
  // Frees every result nobody took, waiting for jobs still running (end of
  // start-up, shut-down).
  static void dropAll();
  // Results started and neither taken nor dropped.
  static size_t pendingCount();
  // Results handed over to a decodeFile since the process began.
  static size_t handedOverCount();
};
