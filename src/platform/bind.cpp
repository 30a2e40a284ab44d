// Checks each binding against the content as it is made (see bind.h).
#include "platform/bind.h"

#include <algorithm>

namespace corv {

// Ties the game's scripts to the loaded content by name and gathers each mismatch in one problem
// list instead of stopping at the first. The table is sized once from the classes with every slot
// null, and a slot gets its Behaviour when clip first finds its class. clip hands back a
// ClassBinder that holds the class and that Behaviour; onFrame and handler check a script's needs,
// add it there and return the same binder, so calls can be chained.
Binder::Binder(const Content& content) : content_(content), table_(content.classes.size(), nullptr) {}

void Binder::problem(std::string where, std::string message) {
  problems_.push_back({std::move(where), std::move(message)});
}

ClassBinder Binder::clip(std::string_view className) {
  const ClipClass* c = content_.find(className);
  if (!c) {
    problem(content_.topFile, "the game needs a clip class \"" + std::string(className) + "\"");
    // With a null class, onFrame and handler return before they touch the behaviour, so the
    // caller's chain needs no test of its own.
    return ClassBinder(*this, nullptr, nullptr);
  }
  // A second call for the same class finds the slot filled and adds to the same Behaviour. Each
  // one lives on the heap in owned_, so its address in the table holds when that vector grows.
  if (!table_[c->index]) {
    owned_.push_back(std::make_unique<Behaviour>());
    table_[c->index] = owned_.back().get();
  }
  return ClassBinder(*this, c, const_cast<Behaviour*>(table_[c->index]));
}

Label Binder::label(std::string_view className, std::string_view label) {
  const ClipClass* c = content_.find(className);
  if (!c) {
    problem(content_.topFile, "the game needs a clip class \"" + std::string(className) + "\"");
    return {std::string(label), Frame{1}};
  }
  if (auto f = c->label(label)) return {std::string(label), *f};
  problem(where(*c) + ".labels", "the game sends play to label \"" + std::string(label) + "\", which " + c->name +
                                     " lacks");
  return {std::string(label), Frame{1}};
}

void Binder::requireChild(std::string_view className, std::string_view instanceName) {
  const ClipClass* c = content_.find(className);
  if (!c) {
    problem(content_.topFile, "the game needs a clip class \"" + std::string(className) + "\"");
    return;
  }
  if (!c->namedChild(instanceName))
    problem(where(*c) + ".children", "the game looks for a child named \"" + std::string(instanceName) +
                                         "\", which is not placed");
}

ClassBinder& ClassBinder::onFrame(Frame f, Script s, const Uses& uses) {
  if (!cls_) return *this;
  auto w = [this] { return binder_.where(*cls_); };  // a place is made only for a problem
  // Frames count from 1 to the clip's last, both included. This is the one check here that drops
  // the script; the ones below report and still bind it.
  if (f.value < 1 || f.value > cls_->frames) {
    binder_.problem(w() + ".frames", "the game runs a script on frame " + std::to_string(f.value) + ", past the clip's " +
                                       std::to_string(cls_->frames) + " frames");
    return *this;
  }
  if (cls_->hasActionsAt(f))
    binder_.problem(w() + ".actions", "frame " + std::to_string(f.value) +
                                        " carries content actions and a script of the game; move the actions");
  // This must come before the script is added, or the lookup would find the new script itself.
  if (behaviour_->scriptAt(f))
    binder_.problem(w(), "the game binds two scripts to frame " + std::to_string(f.value));
  for (const auto& b : uses.buttons)
    if (!cls_->hasButtonOn(b, f))
      binder_.problem(w() + ".buttons", "the script of frame " + std::to_string(f.value) + " uses button \"" + b +
                                          "\", which is not placed on that frame");
  for (const auto& t : uses.texts)
    if (!cls_->hasTextOn(t, f))
      binder_.problem(w() + ".texts", "the script of frame " + std::to_string(f.value) + " sets text field \"" + t +
                                        "\", which is not placed on that frame");
  behaviour_->addFrameScript(f, std::move(s));
  return *this;
}

ClassBinder& ClassBinder::handler(const std::string& name, Script s, const Uses& uses) {
  if (!cls_) return *this;
  auto w = [this] { return binder_.where(*cls_); };  // a place is made only for a problem
  for (const auto& b : uses.buttons)
    if (!cls_->hasButton(b))
      binder_.problem(w() + ".buttons", "handler " + name + " uses button \"" + b + "\", which the clip lacks");
  // As in onFrame, the lookup has to precede the append. A repeated name is reported and still
  // added.
  if (behaviour_->handler(name)) binder_.problem(w(), "the game binds handler " + name + " twice");
  behaviour_->handlers.emplace_back(name, std::move(s));
  return *this;
}

}  // namespace corv
