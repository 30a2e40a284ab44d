// The fail-screen family: the table of rows (tables/fail_table.h) and the one piece of code
// that runs a row.
#pragma once

namespace corv {

class Binder;
class Game;

void bindFailScreens(Binder& b, Game& g);
// The two milestone medals, shared by every counting step and by FAILBG_214.
void checkFailMilestones(Game& g);

}  // namespace corv
