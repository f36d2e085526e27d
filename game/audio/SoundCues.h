#pragma once
// Fills the sound players' cue lists with every cue of the synthesised sound set, by cue name.

namespace game {

class MakeNoise;
class GiveMeTheMusic;

/// Every effect cue of the sound set, played once.
void AddEveryEffectCue(MakeNoise& noise);
/// Every music cue of the sound set, looped.
void AddEveryMusicCue(GiveMeTheMusic& music);

}  // namespace game
