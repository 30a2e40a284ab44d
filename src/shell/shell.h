// Game shell and story flow: start-up and the title, the story's choice screens with the one
// table of story labels, the scenes, the intro and its briefing pages.
#pragma once

namespace corv {

class Binder;
class Game;

void bindStartup(Binder& b, Game& g);  // splash, focus, ad gate, title and its stretches
void bindStory(Binder& b, Game& g);    // choice screens, special frames, held frames
void bindScenes(Binder& b, Game& g);   // scene clips, intro, briefing pages

}  // namespace corv
