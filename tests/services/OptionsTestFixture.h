#pragma once
// The settings over a private user folder and a fixed 1920 x 1080 screen
// that offers four sizes at 32 bits; the singletons go after each test.
#include "gui/data/XmlDocument.h"
#include "services/display/DisplayModes.h"
#include "services/options/Options.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/services/FakeDisplaySource.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class OptionsTest : public ::testing::Test {
protected:
  OptionsTest() { std::filesystem::create_directories(sandbox.userFolder()); }
  void TearDown() override {
    Options::destroyInstance();
    Options::setDeviceFlags(true, false, false);
    Options::setHost(nullptr);
  }

  std::string optionsPath() const { return sandbox.userFolder() + "options.xml"; }
  void writeOptions(const std::string &text) const {
    ASSERT_TRUE(testsupport::writeFile(optionsPath(), text));
  }
  std::string readOptions() const { return testsupport::readFile(optionsPath()); }

  // One attribute of the first element of that name in the saved file
  // (the root when element is empty).
  std::string saved(const std::string &element, const std::string &attribute) const {
    XmlDocument doc;
    if (!doc.loadFile(optionsPath()))
      return "(no file)";
    XmlElement e = doc.getRootElement();
    if (!element.empty())
      e = e.nextChildNamed(element);
    std::string value = "(missing)";
    e.getStringAttribute(attribute, &value);
    return value;
  }

  UserFolderSandbox sandbox;
  FakeDisplaySource display{1920, 1080, {{1920, 1080, 32, 60}, {1366, 768, 32, 60}, {1024, 768, 32, 60}, {800, 600, 32, 60}}};
};
