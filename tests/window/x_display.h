#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/colour.h"

namespace quillora::testing {

// A virtual X display of its own (Xvfb on a free display number), for running the program in a real
// window; with a client connection for finding, reading and closing windows as a window manager would.
class XDisplay {
 public:
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // Empty when it runs; otherwise why not (Xvfb missing, or it did not start).
  const std::string& failure() const { return failure_; }
  // ":N"
  const std::string& name() const { return name_; }

  // The top-level window titled `title`, waiting for it to be mapped; 0 when it did not come.
  unsigned long FindWindow(const std::string& title);
  // What the window shows, top row first, and its size.
  struct Picture {
    int width = 0;
    int height = 0;
    std::vector<RgbaColour32> pixels;
  };
  Picture Capture(unsigned long window);
  // Gives the keyboard to another window of its own, or to `window`, as a window manager does when the
  // person clicks elsewhere or comes back.
  void FocusAway();
  void Focus(unsigned long window);
  // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
  void Close(unsigned long window);

 private:
  pid_t server_ = -1;
  void* display_ = nullptr;
  unsigned long other_ = 0;
  std::string name_;
  std::string failure_;
};

}  // namespace quillora::testing
