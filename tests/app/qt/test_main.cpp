// The test runner of the wizard: one application object for every test, on the offscreen
// platform unless another one is asked for. It is the wizard's own, so that an error escaping
// an event handler reaches the default error report as it does in the program.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/qt/application.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  app::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
