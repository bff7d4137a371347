#include "gui/app/DebugFile.h"

#include "gui/app/AppFolders.h"

namespace {
DebugFile *g_instance = nullptr;
}

DebugFile *DebugFile::getInstance() {
  if (!g_instance)
    g_instance = new DebugFile(AppFolders::getInstance()->getUserFolder() + "debugfile.txt");
  return g_instance;
}

void DebugFile::close() {
  delete g_instance;
  g_instance = nullptr;
}

DebugFile::DebugFile(std::string path) : path_(std::move(path)) {
  file_ = std::fopen(path_.c_str(), "w");
}

DebugFile::~DebugFile() {
  if (file_)
    std::fclose(file_);
}

void DebugFile::write(const std::string &text) {
  if (!file_)
    return;
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}
