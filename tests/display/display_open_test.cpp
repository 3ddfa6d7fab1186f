#include <gtest/gtest.h>

#include "core/core.h"
#include "display/display.h"
#include "fixture/fake_host.h"

namespace orvik {
namespace {

// A demo window that cannot be opened ends the program with a message box and status 1
// before any mode is set: the demo never plays with nothing to show it. The detail on
// standard error begins with the program's name, the framework's own while none is set.
TEST(DisplayOpenTest, ADemoWindowThatCannotOpenEndsWithAMessage) {
  testing::ScriptedHost fakeHost;
  fakeHost.demoOpens = false;
  host = &fakeHost;
  settings = DriverSettings();
  EXPECT_EXIT(DisplayOpen(), ::testing::ExitedWithCode(1),
              "orvik: the demo window cannot be opened: no display\nDirectDraw Error!\n");
  host = nullptr;
}

}  // namespace
}  // namespace orvik
