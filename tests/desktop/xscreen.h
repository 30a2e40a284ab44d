// Helpers for the window's tests: an Xvfb server of the test's own on a free display, the real
// program started on it, pictures of the screen, and mouse and keys sent through XTEST.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace corv::xtest {

struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
  bool savePng(const std::string& path) const;
};

// A child process that is ended (TERM, then KILL) when this goes, so no test leaves one behind.
class Child {
 public:
  Child() = default;
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log,
        int keepFd = -1);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  Child& operator=(Child&& o) noexcept {
    std::swap(pid_, o.pid_);
    std::swap(status_, o.status_);
    return *this;
  }
  bool running();
  // Waits for it to end by itself; its exit status, or nothing when it did not end in time.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  void signal(int sig);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

class Xvfb {
 public:
  // Starts a server with one screen; fails the calling test on error.
  Xvfb(int w, int h, const std::string& log);
  ~Xvfb();
  bool ok() const { return display_ != nullptr; }
  std::string name() const { return ":" + std::to_string(number_); }
  Picture screenshot();
  void moveTo(int x, int y);
  void click(int x, int y);
  // Presses (down) or lets go of the left button at a point, for presses that act while held.
  void press(int x, int y, bool down);
  void key(const char* keysym);
  // Presses (down) or lets go of a key, for keys that act while held.
  void hold(const char* keysym, bool down);
  // Gives the keyboard focus to the top-level window under a point, or takes it from all.
  void focusWindowAt(int x, int y);
  void focusNothing();
  // Moves and resizes the top-level window under a point, as a window manager would.
  void resizeWindowAt(int x, int y, int newX, int newY, int w, int h);
  // What the window manager's close button does: asks the window under a point to close.
  void closeWindowAt(int x, int y);

 private:
  Child server_;
  int number_ = -1;
  void* display_ = nullptr;  // Display*, kept opaque so tests need not see Xlib's macros
};

// Polls a JSON file until `ready` accepts its contents or the time runs out. Returns the last
// document accepted, or nothing. `alive` is asked between polls so a dead program ends the wait.
std::optional<nlohmann::json> waitForJson(const std::string& path, const std::function<bool(const nlohmann::json&)>& ready,
                                          std::chrono::milliseconds timeout, const std::function<bool()>& alive);

}  // namespace corv::xtest
