// The content's sound design: each sound's patch or music, and the score the host plays (see
// content/FORMAT.md, "Sound design"). Called by the content loader.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content.h"

namespace corv {

// Reads one entry of "sounds" into `out`, whose frames and loop are read already: its pitch,
// voice, and patch or music.
void readSound(const nlohmann::json& body, const std::string& where, int frameRate, SoundDef& out,
               std::vector<Problem>& problems);
// Reads a file's "score" list; its clips, frames and sounds are checked by resolveScore.
void readScore(const nlohmann::json& list, const std::string& where, std::vector<ScoreEntry>& out,
               std::vector<nlohmann::json>& bounds, std::vector<Problem>& problems);
// Once every clip class and sound is known: the score's names and stretches.
void resolveScore(Content& content, const std::vector<nlohmann::json>& bounds, std::vector<Problem>& problems);

// Gives a sound without a design of its own the plain patch of its voice (beep, pad, jingle, noise).
void designPlainVoice(SoundDef& sound, int frameRate);

// The pitch in Hz of a note name ("A4" is 440, "C#3", "Bb2"), or 0 when it is not one.
double notePitch(const std::string& name);

}  // namespace corv
