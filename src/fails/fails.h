// The fail-screen family: one table of 60 rows and the one piece of code that runs a row.
#pragma once

namespace corv {

class Binder;
class Game;

void bindFailScreens(Binder& b, Game& g);
// The two milestone medals, shared by every counting step and by FAILBG_214.
void checkFailMilestones(Game& g);

}  // namespace corv
