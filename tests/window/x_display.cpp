/*
 * Starts a private Xvfb server and acts as a client on it, so tests can find, capture, focus and
 * close real windows. The constructor launches the server, reads the display number it reports
 * through a pipe, and opens the connection that the other methods share. If a step fails it throws
 * nothing but fills failure_, so callers check that before using the window methods. FindWindow
 * supplies the window ids that Capture, Focus and Close take, and the destructor disconnects and
 * then stops the server.
 */
#include "window/x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace quillora::testing {
namespace {

Display* Dpy(void* d) {
  return static_cast<Display*>(d);
}

// Tries each PATH entry in order and stops at the first executable match. With "/a:/b" it tests
// /a/Xvfb, then /b/Xvfb; an empty entry gives the relative path Xvfb.
bool FindXvfb(std::string& path) {
  const char* envPath = std::getenv("PATH");
  std::string dirs = envPath != nullptr ? envPath : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = dirs.find(':', start);
    const std::filesystem::path candidate =
        std::filesystem::path(
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start)) /
        "Xvfb";
    if (::access(candidate.c_str(), X_OK) == 0) {
      path = candidate.string();
      return true;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

XDisplay::XDisplay() {
  std::string xvfb;
  if (!FindXvfb(xvfb)) {
    failure_ = "Xvfb is not installed (scripts/setup installs it)";
    return;
  }
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    failure_ = "no pipe for Xvfb's display number";
    return;
  }
  // Xvfb picks a free display itself and writes its number to the pipe once it listens.
  std::string fd = std::to_string(pipeFds[1]);
  std::string screen = "1280x2100x24";
  std::vector<std::string> args{xvfb,   "-displayfd", fd,    "-screen", "0",
                                screen, "-nolisten",  "tcp", "-noreset"};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay alive and unchanged until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child keeps only the write end, under the same descriptor number that was passed as text
  // in fd.
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawn(&server_, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
  // The parent must drop its own write end before reading: if Xvfb exits without writing, the read
  // then sees end of file instead of blocking forever.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    // Keeps the destructor from signalling or waiting for a process that was never started.
    server_ = -1;
    failure_ = "Xvfb did not start";
    return;
  }
  std::string number;
  char c = 0;
  while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(pipeFds[0]);
  if (number.empty()) {
    failure_ = "Xvfb gave no display number";
    return;
  }
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
  // The server is still running in this case; the destructor stops it.
  if (display_ == nullptr) failure_ = "cannot connect to Xvfb on " + name_;
}

XDisplay::~XDisplay() {
  // Disconnect while the server is alive, since Xlib by default ends the process when its
  // connection breaks.
  if (display_ != nullptr) XCloseDisplay(Dpy(display_));
  if (server_ > 0) {
    ::kill(server_, SIGTERM);
    int status = 0;
    // Reaps the child so that no zombie remains.
    waitpid(server_, &status, 0);
  }
}

// Polls up to 3000 times with 20 ms pauses, about 60 seconds, over the root's direct children. The
// title must match exactly.
unsigned long XDisplay::FindWindow(const std::string& title) {
  Display* d = Dpy(display_);
  // The window is mapped soon after the program starts; this limit only guards against a hang.
  for (int attempt = 0; attempt < 3000; ++attempt) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) != 0) {
      for (unsigned int i = 0; i < count; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        const bool named = XFetchName(d, children[i], &name) != 0 && name != nullptr;
        const bool match = named && title == name;
        if (name != nullptr) XFree(name);
        // A titled window may not be mapped yet; focusing it or reading its image needs it
        // viewable, so otherwise polling goes on.
        if (match && XGetWindowAttributes(d, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
          const Window found = children[i];
          XFree(children);
          return found;
        }
      }
      if (children != nullptr) XFree(children);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

// Returns an empty 0 by 0 picture if the attributes or the image cannot be had.
XDisplay::Picture XDisplay::Capture(unsigned long window) {
  Display* d = Dpy(display_);
  Picture picture;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(d, window, &attributes) == 0) return picture;
  XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Pixels are stored row by row: at width 1280, x 3, y 2 lands at index 2563. A value of
      // 0x123456 becomes red 0x12, green 0x34, blue 0x56, with alpha always opaque.
      picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                     static_cast<std::size_t>(x)] = {static_cast<std::uint8_t>((p >> 16) & 0xff),
                                                     static_cast<std::uint8_t>((p >> 8) & 0xff),
                                                     static_cast<std::uint8_t>(p & 0xff), 255};
    }
  }
  XDestroyImage(image);
  return picture;
}

void XDisplay::FocusAway() {
  Display* d = Dpy(display_);
  // The helper window is made once and reused; the server frees it when the connection closes.
  if (other_ == 0) {
    other_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(d, other_);
    // Waits until the server has handled the mapping, because focus can only go to a viewable
    // window.
    XSync(d, False);
  }
  XSetInputFocus(d, other_, RevertToParent, CurrentTime);
  XSync(d, False);
}

void XDisplay::Focus(unsigned long window) {
  Display* d = Dpy(display_);
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
  XSync(d, False);
}

void XDisplay::Close(unsigned long window) {
  Display* d = Dpy(display_);
  // This only sends a request: the program decides how to react, and the call does not wait for
  // the window to go.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(d, window, False, NoEventMask, &event);
  // Xlib buffers requests, so without the flush the message could sit unsent.
  XFlush(d);
}

}  // namespace quillora::testing
