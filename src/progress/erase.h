// The title's data-erase control and its confirmation.
#pragma once

namespace corv {

class Binder;
class Game;

void bindDataErase(Binder& b, Game& g);

}  // namespace corv
