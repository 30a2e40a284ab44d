// The title's data-erase control (`deletebutton`) and its yes/no confirmation. The erase writes
// the open record only; the device catches up with the next store, or when the storage layer
// writes pending changes as the application ends.
#include "progress/erase.h"

#include "game.h"
#include "record/keys.h"

namespace corv {
namespace {

constexpr const char* kControl = "DeleteData_66";
constexpr const char* kConfirm = "DataEraseScreen_68";
constexpr int kAskFrame = 28;
constexpr int kNoticeEnd = 50;

}  // namespace

void bindDataErase(Binder& b, Game& g) {
  b.requireChild(kStoryTimeline, "deletebutton");
  const Label deleted = b.label(kControl, "deleted");

  auto control = b.clip(kControl);
  // Every return to the closed control registers again; a second registration adds nothing.
  control.onFrame(
      Frame{1},
      [](Clip& self) {
        self.stop();
        self.addHandler("deletemain", "deletemainbuttonClicked");
      },
      Uses{{"deletemain"}});
  control.handler("deletemainbuttonClicked", [](Clip& self) { self.gotoAndPlay(Frame{2}); }, Uses{{"deletemain"}});
  control.onFrame(Frame{kAskFrame}, [](Clip& self) { self.stop(); });
  control.onFrame(Frame{kNoticeEnd}, [](Clip& self) { self.gotoAndPlay(Frame{1}); });

  auto confirm = b.clip(kConfirm);
  confirm.onFrame(
      Frame{1},
      [](Clip& self) {
        self.addHandler("deleteyes", "deleteyesbuttonClicked");
        self.addHandler("deleteno", "deletenobuttonClicked");
      },
      Uses{{"deleteyes", "deleteno"}});
  // Every key is written, even one that already holds 0, and nothing is stored here.
  confirm.handler(
      "deleteyesbuttonClicked",
      [&g, deleted](Clip& self) {
        Record& r = g.record();
        for (auto k : kErasedKeys) r.set(k, 0);
        if (Clip* control = self.root().child("deletebutton")) control->gotoAndPlay(deleted);
      },
      Uses{{"deleteyes"}});
  // No closes at once, without a closing animation.
  confirm.handler(
      "deletenobuttonClicked",
      [](Clip& self) {
        if (Clip* control = self.root().child("deletebutton")) control->gotoAndStop(Frame{1});
      },
      Uses{{"deleteno"}});
}

}  // namespace corv
