// The medals screen and the hidden medal gags (the award operation is award.h).
#pragma once

namespace corv {

class Binder;
class Game;

void bindMedalsScreen(Binder& b, Game& g);
void bindHiddenMedals(Binder& b, Game& g);

}  // namespace corv
