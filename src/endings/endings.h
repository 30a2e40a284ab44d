// Endings and credits: the four endings, the credits' music links and the title extras.
#pragma once

namespace corv {

class Binder;
class Game;

void bindEndings(Binder& b, Game& g);
void bindCreditsMusic(Binder& b, Game& g);
void bindTitleExtras(Binder& b, Game& g);

}  // namespace corv
