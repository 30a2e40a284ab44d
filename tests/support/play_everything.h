// One headless run from a fresh record that only taps and waits, as a player would, through all
// four paths, the side quest, every fail screen, the battles, the power room, the gags, the
// credits and their music: the headless player's script that earns every medal. The all-medals
// test plays it, and the playthrough benchmark times it.
#pragma once

#include <sstream>
#include <string>

#include "tables/fail_table.h"

namespace corv::walks {

// The player's walk, written as the headless player's script.
class Walk {
 public:
  // Waits for a button to answer, then taps it.
  Walk& pick(const std::string& button, int within = 3000) {
    s_ << "until-tappable " << button << ' ' << within << "\ntap " << button << '\n';
    return *this;
  }
  // A failing choice, then the fail screen's way back.
  Walk& fail(const std::string& option, const std::string& back = "retry") { return pick(option).pick(back); }
  // A timed decision left to run out, then the fail screen's way back.
  Walk& letTimeRunOut(const std::string& back = "retry") { return pick(back); }
  Walk& wait(int frames) {
    s_ << "frames " << frames << '\n';
    return *this;
  }
  Walk& note(const std::string& text) {
    s_ << "# " << text << '\n';
    return *this;
  }
  std::string text() const { return s_.str() + "state\n"; }

 private:
  std::ostringstream s_;
};

inline std::string playEverything() {
  Walk w;
  w.note("title, intro skipped").pick("playbutton").pick("skipbutton");

  w.note("path D: both options fail; the ball and chain is a prize of sorts");
  w.pick("stickyhand").pick("ballnchain").pick("musickrank").pick("retry");
  w.fail("zpenergy", "returnstart");

  w.note("path C, with the banana peel on the cannon");
  w.pick("cannonball").pick("butterfingers");
  w.fail("laser").fail("thruster").pick("chair");
  w.fail("spikes").fail("boost").letTimeRunOut().pick("eject");
  w.fail("metalfist").fail("warp").letTimeRunOut().pick("beans");
  w.fail("metalbend").fail("wtrousers").pick("rocketjump");
  w.note("the battles: every losing command, then both wins");
  for (const char* cmd : {"fight", "blitz", "magic"}) w.pick("dirk").fail(cmd);
  for (const char* cmd : {"bash", "psi", "defend"}) w.pick("yoyo").fail(cmd);
  w.pick("yoyo").pick("goods", 5000);
  w.fail("jetboots", "stepback").pick("dirk").pick("tools", 5000);
  w.fail("beefup").pick("glider").pick("shoop");
  w.fail("parachute").fail("missile");
  w.note("the tank ending: a music link, then the credits to their end");
  w.pick("tank").pick("musicskelvane", 5000).wait(800).pick("retry");
  w.pick("dummies").pick("returnstart", 5000);

  w.note("path B, taking the key, freeing the police and pocketing the flash drive");
  w.pick("grapplegun");
  w.fail("joybuzzer").fail("expandingfoam").fail("bomb").pick("wait");
  w.pick("keyy").fail("computer").fail("elevator").pick("compvent");
  w.fail("teleporter").fail("stretch").fail("pencil").pick("leap");
  w.pick("fd", 5000).fail("wizard").fail("hack").fail("powerglove").pick("paperizor").pick("rofl");
  w.fail("clawpack").fail("gravgun").pick("shrinkngrow");
  w.note("the letters hidden in the shrink-and-grow scene");
  for (const char* l : {"letterm2", "letteru3", "letterl1", "lettera1", "lettern1"}) w.pick(l);
  w.fail("shell").fail("propane").fail("umbrella").pick("powerarmor");
  w.fail("lasercut").fail("deb").fail("unknown");
  w.note("the flash drive shows the door code");
  w.pick("fdb").pick("secretback");
  w.pick("prototypedisc").pick("returnstart", 5000);

  w.note("path A, opening the door with the code learned on path B");
  w.pick("earpiece");
  w.fail("c4").fail("knock").fail("acid").pick("vacuum");
  w.fail("disguise").fail("transd").pick("codeenter");
  for (const char* key : {"c4", "d7", "b1", "a9"}) w.pick(key);
  w.pick("glue");
  w.fail("platform").fail("gravbubble").fail("charles").pick("robohelper").pick("tf2");
  w.fail("mindcontrol").fail("gatlinggun").fail("remoteaccess").pick("bonemelt");
  w.fail("ninjastar").fail("falconkick").letTimeRunOut().pick("spook").pick("banana");
  w.note("the power room: off, no help, the animal noise, then the reroute");
  w.fail("topright").fail("botright").pick("midleft").pick("midright", 1000);
  w.fail("flashbang").fail("sleepinggas").fail("bananabomb");
  w.pick("forcegun").pick("returnstart", 5000);

  w.note("path C again: with the door open the branch plays the hidden sequence");
  w.pick("cannonball").pick("chair", 1000).pick("eject").pick("retry", 5000);
  w.note("and failing on until the hundredth failure");
  // Every fail screen has failed once by now.
  for (int i = static_cast<int>(kFailScreens.size()); i < kFailpocalypseFails; ++i) w.fail("metalfist");
  return w.text();
}

}  // namespace corv::walks
