// Binding the game's scripts to the content's clip classes. Every binding states what it needs
// of the content (the class, the frame, the buttons and text fields a script touches, the labels
// it sends play to), and the binder checks each against the loaded content, so a missing piece
// is a content problem reported at load time with its place, never a silent no-op in play.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content.h"
#include "platform/runtime.h"

namespace corv {

// What a script touches on its own clip: buttons it registers or removes handlers on, and text
// fields it sets. Checked against the frame the script runs on.
// Both members have initializers so that `Uses{{"retry"}}` names buttons alone without a warning.
struct Uses {
  std::vector<std::string> buttons = {};
  std::vector<std::string> texts = {};
};

class Binder;

class ClassBinder {
 public:
  ClassBinder& onFrame(Frame f, Script s, const Uses& uses = {});
  ClassBinder& handler(const std::string& name, Script s, const Uses& uses = {});
  const ClipClass* cls() const { return cls_; }

 private:
  friend class Binder;
  ClassBinder(Binder& b, const ClipClass* c, Behaviour* beh) : binder_(b), cls_(c), behaviour_(beh) {}
  Binder& binder_;
  const ClipClass* cls_;
  Behaviour* behaviour_;
};

class Binder {
 public:
  explicit Binder(const Content& content);
  const Content& content() const { return content_; }

  // The scripts of one class; a class the content lacks is a problem, and binding to it does nothing.
  ClassBinder clip(std::string_view className);
  // A label of a class, resolved to its frame. A missing label is a problem.
  Label label(std::string_view className, std::string_view label);
  // A named child the code looks up by instance name.
  void requireChild(std::string_view className, std::string_view instanceName);
  void problem(std::string where, std::string message);

  const std::vector<Problem>& problems() const { return problems_; }
  // The bound behaviours, indexed by class; valid as long as the binder lives.
  const BehaviourTable& table() const { return table_; }

 private:
  friend class ClassBinder;
  std::string where(const ClipClass& c) const { return c.file + ": clips." + c.name; }
  const Content& content_;
  std::vector<std::unique_ptr<Behaviour>> owned_;
  BehaviourTable table_;
  std::vector<Problem> problems_;
};

}  // namespace corv
