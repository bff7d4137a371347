#pragma once
// The big XML files start-up reads, handed to the worker threads before
// anything else happens, so that each reader finds its file parsed.
class XmlFilesAhead {
public:
  static void start();
  // Forgets whatever no reader took.
  static void dropUnclaimed();
};
