// The interactive set pieces: door keypad, menu battles, power room, collectibles and prison.
#pragma once

namespace corv {

class Binder;
class Game;

void bindKeypad(Binder& b, Game& g);
void bindBattles(Binder& b, Game& g);
void bindPowerRoom(Binder& b, Game& g);
void bindCollectibles(Binder& b, Game& g);

}  // namespace corv
