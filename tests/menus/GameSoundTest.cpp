// What the game sounds like on the null audio device: the music from the title screen on, the
// effects through their own group and their switch, and silence while a race is paused.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "audio/SoundManagerKesh.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/NullAudioDevice.h"

using namespace menu_test;

namespace {

class GameSound : public MenuGame {
protected:
    // The tests below ask for a window no longer than the time they have just stepped, so that the
    // level reflects what was played in that step.
    engine::NullAudioDevice& device() { return *game->host->audio()->nullDevice(); }
    const engine::AudioMixerGroup& Group(const char* name) {
        return *SoundManagerKesh::instance->audioMixer->FindMatchingGroups(name).front();
    }
    float Music(double s = 0.3) { return device().Rms(s, Group("Music")); }
    float Effects(double s = 0.3) { return device().Rms(s, Group("SFX")); }
};

TEST_F(GameSound, MusicPlaysAndTheEffectsSwitchCutsOnlyTheEffects) {
    game->StepSeconds(0.5);
    EXPECT_GT(Music(), 0.005f);
    ASSERT_TRUE(Click(command::ToInstruction));  // a click sound
    game->StepSeconds(0.1);
    EXPECT_GT(Effects(0.1), 0.001f);
    ASSERT_TRUE(Click(command::ToTitle));
    game->StepSeconds(0.5);

    ASSERT_TRUE(Click("SfxButton"));
    EXPECT_FALSE(SoundManagerKesh::instance->sfxOn);
    auto sound = game->FirstEvent("sound");
    ASSERT_TRUE(sound);
    EXPECT_EQ((*sound)["sfxOn"], false);
    // Leaves time for effects already playing to run out before the next click is measured.
    game->StepSeconds(0.5);
    ASSERT_TRUE(Click(command::ToInstruction));
    game->StepSeconds(0.2);
    // Exactly zero, not merely quiet: the same click that was audible above must add nothing to
    // the group.
    EXPECT_EQ(Effects(0.2), 0.f);
    EXPECT_GT(Music(0.2), 0.005f);
}

TEST_F(GameSound, APausedRaceIsSilent) {
    ASSERT_TRUE(Click(command::PlayGame));
    ASSERT_TRUE(game->StepUntil([&] { return gc().isGameRunning(); }, 20));
    game->StepSeconds(1);
    // No group is given here, so this is the level of the whole mix, music and effects together.
    EXPECT_GT(device().Rms(0.3), 0.005f);
    gc().OnClickBtnName(command::Pause);
    // Half a second is stepped but only 0.3 s measured, which leaves 0.2 s for the sound to fall
    // away after the pause.
    game->StepSeconds(0.5);
    EXPECT_EQ(SoundManagerKesh::instance->audioMixer->currentSnapshot()->name(), "SoundOff");
    EXPECT_LT(device().Rms(0.3), 1e-4f);
    gc().OnClickBtnName(command::Unpause);
    game->StepSeconds(0.5);
    // Silence alone would also pass if the sound had died, so it has to come back after the pause.
    EXPECT_GT(device().Rms(0.3), 0.005f);
}

}  // namespace
