// The system's small facilities the game calls on, each behind a small interface so tests and
// front ends supply their own: browser, random numbers, development log, application focus.
// Record storage and advertising have headers of their own (record.h, ads.h); the game's
// Services (game.h) gathers all of them for a run.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace corv {

class TraceSink;

// Opens a web address in a new browser window. The game never learns whether it opened.
class Browser {
 public:
  virtual ~Browser() = default;
  virtual void open(const std::string& url) = 0;
};

// Remembers what was opened (headless player, tests).
class RecordingBrowser final : public Browser {
 public:
  void open(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

// Uniform reals in [0, 1).
class Random {
 public:
  virtual ~Random() = default;
  virtual double next() = 0;
};

class SeededRandom final : public Random {
 public:
  explicit SeededRandom(uint64_t seed) : engine_(seed) {}
  double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

 private:
  std::mt19937_64 engine_;
};

// Debug lines: for developers only, never shown to the player.
class DevLog {
 public:
  virtual ~DevLog() = default;
  virtual void line(const std::string& text) = 0;
};

class StderrLog final : public DevLog {
 public:
  void line(const std::string& text) override;
};

class MemoryLog final : public DevLog {
 public:
  void line(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// The application shell's focus notifications. The front end calls notify(); the game
// subscribes its handlers once, on the first frame.
class AppShell {
 public:
  using Handler = std::function<void()>;
  void subscribeDeactivate(Handler h) { onDeactivate_.push_back(std::move(h)); }
  void subscribeActivate(Handler h) { onActivate_.push_back(std::move(h)); }
  void notifyFocus(bool gained) {
    for (auto& h : gained ? onActivate_ : onDeactivate_) h();
  }
  void clear() {
    onDeactivate_.clear();
    onActivate_.clear();
  }

 private:
  std::vector<Handler> onDeactivate_, onActivate_;
};

}  // namespace corv
