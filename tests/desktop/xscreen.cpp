/*
 * Runs an X server and other programs as child processes and drives the screen through Xlib and
 * XTEST. The Xvfb constructor starts the server as a Child, reads its display number from a pipe
 * and opens the connection that the screenshot, input and window methods share, so ok() must hold
 * before those are called. The methods that send input or change windows finish with XSync: the
 * server has handled the request on return, but the tested program may not have reacted yet.
 * Effects that a program reports in a JSON file are awaited with waitForJson.
 */
#include "xscreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace corv::xtest {
namespace {

Display* dpy(void* p) { return static_cast<Display*>(p); }

void be32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xff));
}

// The length field counts the data alone, while the CRC also covers the four type bytes, so both
// are taken from different strings. An empty chunk such as IEND still gets a length of 0 and a
// CRC.
void chunk(std::string& out, const char* type, const std::string& data) {
  be32(out, static_cast<uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

bool Picture::savePng(const std::string& path) const {
  std::string raw;
  // Each row takes one filter byte plus three bytes per pixel: a 2 by 2 picture needs 2 * (2 * 3 +
  // 1) = 14 bytes.
  raw.reserve(static_cast<size_t>(h) * (w * 3 + 1));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < w; ++x) {
      const uint32_t c = at(x, y);
      raw.push_back(static_cast<char>(c >> 16));
      raw.push_back(static_cast<char>(c >> 8));
      raw.push_back(static_cast<char>(c));
    }
  }
  // compressBound gives the worst case, so the output always has room. compress2 then overwrites
  // size with the length really used, and z is cut to it.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string z(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 6) != Z_OK)
    return false;
  z.resize(size);
  std::string png("\x89PNG\r\n\x1a\n", 8), ihdr;
  be32(ihdr, static_cast<uint32_t>(w));
  be32(ihdr, static_cast<uint32_t>(h));
  // The explicit length is needed because the zero bytes would otherwise end the string after two.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", "");
  std::ofstream f(path, std::ios::binary);
  f << png;
  return static_cast<bool>(f);
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log,
             int keepFd) {
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const std::string key = kv.substr(0, kv.find('='));
    bool overridden = false;
    // Entries in env replace inherited ones of the same name. With DISPLAY=:0 inherited and
    // DISPLAY=:5 in env, the child sees only the latter.
    for (const auto& o : env) overridden |= o.substr(0, o.find('=')) == key;
    if (!overridden) envs.push_back(kv);
  }
  for (const auto& o : env) envs.push_back(o);
  // These arrays point into argv and envs, so neither may change before execve. They are built
  // before the fork because allocating in the child could deadlock if another thread held the heap
  // lock.
  std::vector<char*> av, ev;
  for (const auto& a : argv) av.push_back(const_cast<char*>(a.c_str()));
  av.push_back(nullptr);
  for (const auto& e : envs) ev.push_back(const_cast<char*>(e.c_str()));
  ev.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // Own process group, so ending it ends whatever it started; and it ends with the test, even
    // when the test is killed.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in >= 0) dup2(in, 0);
    if (out >= 0) dup2(out, 1), dup2(out, 2);
    // Descriptors the test has open must not leak into the program. keepFd stays open under the
    // same number, so that number can be passed on the command line.
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keepFd) close(fd);
    execve(av[0], av.data(), ev.data());
    // _exit skips the exit handlers and stdio buffers copied from the test process. A failed
    // execve thus shows up as status 127.
    _exit(127);
  }
  // Parent and child both set the group, so it exists whichever runs first and signal() can
  // address it at once.
  if (pid_ > 0) setpgid(pid_, pid_);
}

Child::~Child() {
  if (pid_ <= 0 || !running()) return;
  signal(SIGTERM);
  if (!wait(std::chrono::seconds(5))) {
    signal(SIGKILL);
    wait(std::chrono::seconds(5));
  }
}

bool Child::running() {
  if (pid_ <= 0 || status_) return false;
  int st = 0;
  if (waitpid(pid_, &st, WNOHANG) == pid_) {
    // waitpid reaps the child only once, so the result is kept and later calls answer from it. An
    // exit code of 3 is stored as 3, death by SIGKILL (9) as 137.
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return false;
  }
  return true;
}

std::optional<int> Child::wait(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

void Child::signal(int sig) {
  // The negative pid addresses the whole process group. Asking running() first avoids signalling a
  // number that was reaped and may since belong to another process.
  if (pid_ > 0 && running()) kill(-pid_, sig);
}

Xvfb::Xvfb(int w, int h, const std::string& log) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // The server picks a free display itself and tells us its number once it accepts clients.
  const std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
  // The move assignment swaps, so the temporary is left with pid -1 and its destructor ends
  // nothing.
  server_ = Child({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                   "-noreset"},
                  {}, log, fds[1]);
  // With the test's copy of the write end closed, read reports end of file if the server dies,
  // instead of waiting for more.
  close(fds[1]);
  std::string got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (got.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) > 0) {
      char b[32];
      const ssize_t n = read(fds[0], b, sizeof b);
      if (n <= 0) break;
      got.append(b, static_cast<size_t>(n));
    }
    if (!server_.running()) break;
  }
  close(fds[0]);
  // Without the newline the number may be cut short, such as 12 of 123, so display_ stays null and
  // ok() is false.
  if (got.find('\n') == std::string::npos) return;
  number_ = std::stoi(got);
  display_ = XOpenDisplay(name().c_str());
}

Xvfb::~Xvfb() {
  // The connection closes here while the server still runs, since server_ is destroyed only after
  // this body.
  if (display_) XCloseDisplay(dpy(display_));
}

Picture Xvfb::screenshot() {
  Picture p;
  Display* d = dpy(display_);
  const Window root = DefaultRootWindow(d);
  XWindowAttributes a;
  XGetWindowAttributes(d, root, &a);
  XImage* img = XGetImage(d, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!img) return p;
  p.w = a.width;
  p.h = a.height;
  p.rgb.resize(static_cast<size_t>(p.w) * p.h);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) p.rgb[static_cast<size_t>(y) * p.w + x] = XGetPixel(img, x, y) & 0xffffff;
  XDestroyImage(img);
  return p;
}

void Xvfb::moveTo(int x, int y) {
  Display* d = dpy(display_);
  // The -1 means the screen the pointer is on. XTEST takes a delay as its last argument, and
  // CurrentTime is 0, so the event is sent at once.
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XSync(d, False);
}

void Xvfb::click(int x, int y) {
  Display* d = dpy(display_);
  moveTo(x, y);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
}

void Xvfb::press(int x, int y, bool down) {
  Display* d = dpy(display_);
  moveTo(x, y);
  XTestFakeButtonEvent(d, 1, down ? True : False, CurrentTime);
  XSync(d, False);
}

void Xvfb::key(const char* keysym) {
  Display* d = dpy(display_);
  // Only the key's code is sent, without modifiers: "A" types a lowercase a unless Shift is held
  // down through hold().
  const KeyCode k = XKeysymToKeycode(d, XStringToKeysym(keysym));
  XTestFakeKeyEvent(d, k, True, CurrentTime);
  XTestFakeKeyEvent(d, k, False, CurrentTime);
  XSync(d, False);
}

void Xvfb::hold(const char* keysym, bool down) {
  Display* d = dpy(display_);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(keysym)), down ? True : False, CurrentTime);
  XSync(d, False);
}

namespace {
unsigned long topLevelAt(Display* d, int x, int y) {
  Window root = DefaultRootWindow(d), parent = 0, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, root, &root, &parent, &kids, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n; ++i) {  // bottom to top: the last hit is the topmost
    XWindowAttributes a;
    // The right and bottom edges are exclusive: a window at x 10 with width 100 covers 10 to 109.
    if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable && x >= a.x && y >= a.y &&
        x < a.x + a.width && y < a.y + a.height)
      found = kids[i];
  }
  if (kids) XFree(kids);
  return found;
}
}  // namespace

void Xvfb::focusWindowAt(int x, int y) {
  Display* d = dpy(display_);
  if (const Window w = topLevelAt(d, x, y)) XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
}

void Xvfb::resizeWindowAt(int x, int y, int newX, int newY, int w, int h) {
  Display* d = dpy(display_);
  if (const Window win = topLevelAt(d, x, y)) XMoveResizeWindow(d, win, newX, newY, static_cast<unsigned>(w), static_cast<unsigned>(h));
  XSync(d, False);
}

void Xvfb::closeWindowAt(int x, int y) {
  Display* d = dpy(display_);
  const Window w = topLevelAt(d, x, y);
  if (!w) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window, which decides
  // itself whether to close.
  XSendEvent(d, w, False, NoEventMask, &e);
  XSync(d, False);
}

void Xvfb::focusNothing() {
  Display* d = dpy(display_);
  XSetInputFocus(d, None, RevertToNone, CurrentTime);
  XSync(d, False);
}

std::optional<nlohmann::json> waitForJson(const std::string& path, const std::function<bool(const nlohmann::json&)>& ready,
                                          std::chrono::milliseconds timeout, const std::function<bool()>& alive) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream f(path);
    if (f) {
      std::stringstream ss;
      ss << f.rdbuf();
      // Parsing without exceptions turns a half-written file into a discarded value, which is
      // simply read again at the next poll.
      auto j = nlohmann::json::parse(ss.str(), nullptr, false);
      if (!j.is_discarded() && ready(j)) return j;
    }
    if (!alive()) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  return std::nullopt;
}

}  // namespace corv::xtest
