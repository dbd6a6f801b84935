// The widget tests run inside one application object on the offscreen platform unless the
// environment names another.
#include <gtest/gtest.h>

#include "platform/ExceptionSink.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The program's own application object, so the exception sink is under test as well.
  discmenu::TApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
