// The interactive set pieces: door keypad, menu battles, power room, collectibles and prison.
#pragma once

#include <string>

namespace corv {

class Binder;
class Game;
struct Content;

void bindKeypad(Binder& b, Game& g);
void bindBattles(Binder& b, Game& g);
void bindPowerRoom(Binder& b, Game& g);
void bindCollectibles(Binder& b, Game& g);

// The door code as the keypad's content carries it, one digit per stage in entry order; empty
// when the content has none. The screen that teaches the code shows these digits.
std::string doorCode(const Content& content);

}  // namespace corv
