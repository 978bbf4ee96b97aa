/*
 * Keeps a single sound manager registered across scenes and plays music and effects through two
 * separate mixer groups. Awake claims the instance, then Start builds the music source and writes
 * the stored volumes into the mixer; PlayMusic returns early while no music source is set. Effects
 * go to the shared source that CreateGameSound stored, or to temporary objects made by PlaySound.
 * The switches act in different places: the master switch moves the mixer between snapshots, the
 * music switch pauses its source, and the effects switch is tested as each effect is about to
 * start.
 */
#include "audio/SoundManagerKesh.h"

#include "engine/core/Application.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

thread_local engine::Ref<SoundManagerKesh> SoundManagerKesh::instance;

namespace {

std::shared_ptr<engine::AudioMixerGroup> FirstGroup(const std::shared_ptr<engine::AudioMixer>& mixer, const char* name) {
    if (!mixer) return nullptr;
    auto groups = mixer->FindMatchingGroups(name);
    return groups.empty() ? nullptr : groups.front();
}

}  // namespace

void SoundManagerKesh::Awake() {
    // A later manager destroys its own object and leaves the registered one in place, so
    // references held through the instance stay on the first.
    if (instance && instance.get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::Application::Get().scenes().DontDestroyOnLoad(&gameObject());
}

void SoundManagerKesh::Start() {
    // Repeats the ownership test so that a duplicate adds no second music source and does not
    // write its own volumes into the mixer.
    if (instance.get() != this) return;
    auto& source = gameObject().AddComponent<engine::AudioSource>();
    source.outputAudioMixerGroup = FirstGroup(audioMixer, "Music");
    source.playOnAwake = false;
    source.spatialBlend = 0;
    source.rolloffMode = engine::AudioRolloffMode::Logarithmic;
    source.loop = true;
    audioSource = &source;
    if (audioMixer) {
        audioMixer->SetFloat("musicVol", dBVolume(MusicVolume));
        audioMixer->SetFloat("sfxVol", dBVolume(SfxVolume));
    }
    // All three switches begin on, whatever values they held before Start.
    soundOn = musicOn = sfxOn = true;
}

void SoundManagerKesh::OnDestroy() {
    // Only the registered manager clears the instance; without the test, a duplicate being
    // destroyed would unregister the real one.
    if (instance.get() == this) instance = nullptr;
}

// Linear in decibels, not in amplitude: with dB at 35, a volume of 1 gives 0, 0.5 gives -17.5 and
// 0 gives -35. That lowest result is then replaced by -80, because -35 dB would still be audible.
float SoundManagerKesh::dBVolume(float v) const {
    float x = float(dB) * v - float(dB);
    if (x == -float(dB)) return -80.f;
    return x;
}

void SoundManagerKesh::Transition(const char* snapshot, float seconds) {
    if (!audioMixer) return;
    if (auto* s = audioMixer->FindSnapshot(snapshot)) audioMixer->TransitionToSnapshot(*s, seconds);
}

std::shared_ptr<engine::AudioMixer> SoundManagerKesh::CreateMixer(std::string name) {
    return engine::AudioMixer::Create(std::move(name), {{{"Music", "musicVol"}, {"SFX", "sfxVol"}}, "SoundOn", "SoundOff"});
}

// Neither this nor SoundOff changes the soundOn flag, so a temporary silence ends in the state the
// player had chosen.
void SoundManagerKesh::SoundOn() {
    if (soundOn) Transition("SoundOn", 0.1f);
}

void SoundManagerKesh::SoundOff() { Transition("SoundOff", 0.01f); }

void SoundManagerKesh::SoundToggle() {
    // The old value decides the transition. Switching off needs no pause test, since silence is
    // right in both cases.
    const bool wasOn = soundOn;
    soundOn = !soundOn;
    if (wasOn) {
        Transition("SoundOff", 0.01f);
        return;
    }
    // While paused the silence stays: unpausing calls SoundOn, which then restores it.
    if (!(gamePaused && gamePaused())) Transition("SoundOn", 0.1f);
}

void SoundManagerKesh::MusicToggle() {
    const bool wasOn = musicOn;
    // The flag must flip before the call below, because PlayMusic returns at once while musicOn is
    // false.
    musicOn = !musicOn;
    if (wasOn) PauseMusic();
    else PlayMusic();
}

void SoundManagerKesh::SfxToggle() { sfxOn = !sfxOn; }

void SoundManagerKesh::SetMusicVolume(float v) {
    if (v == MusicVolume) return;
    // The value is kept even without a mixer, so Start can still apply it if a mixer has been
    // assigned by then.
    MusicVolume = v;
    if (audioMixer) audioMixer->SetFloat("musicVol", dBVolume(v));
}

void SoundManagerKesh::SetSFXVolume(float v) {
    if (v == SfxVolume) return;
    SfxVolume = v;
    if (audioMixer) audioMixer->SetFloat("sfxVol", dBVolume(v));
}

void SoundManagerKesh::PlayMusic() {
    if (!musicOn) return;
    engine::AudioSource* source = audioSource.get();
    if (!source) return;
    // A clip on the source means the music was set up earlier, so it is resumed, and Play is
    // called only if that did not get it going. The clip is taken from gameSound on the first
    // successful call only; changing gameSound afterwards does not change the music here.
    if (source->clip) {
        source->UnPause();
        if (!source->isPlaying()) source->Play();
        return;
    }
    source->clip = gameSound;
    source->volume = 1;
    source->Play();
}

void SoundManagerKesh::PauseMusic() {
    if (auto* source = audioSource.get()) source->Pause();
}

void SoundManagerKesh::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, engine::Vec3 position) {
    if (!sfxOn || !clip) return;
    auto& scenes = engine::Application::Get().scenes();
    // With no active scene the temporary object goes into the persistent scene, so the effect
    // still has somewhere to live.
    engine::Scene* scene = scenes.activeScene() ? scenes.activeScene() : &scenes.persistentScene();
    engine::GameObject* temp = scene->CreateObject("TempAudio");
    temp->transform.SetPosition(position);
    auto& source = temp->AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.outputAudioMixerGroup = FirstGroup(audioMixer, "SFX");
    source.loop = false;
    source.volume = 1;
    source.clip = clip;
    source.Play();
    // The object is removed after the clip's own length, which is enough because the source does
    // not loop.
    engine::Destroy(temp, clip->length());
}

engine::AudioSource* SoundManagerKesh::CreateGameSound(engine::GameObject& object, bool loop) {
    // Each call adds another source. An earlier one stays on its object, and only the stored
    // reference moves to the new one.
    auto& source = object.AddComponent<engine::AudioSource>();
    source.outputAudioMixerGroup = FirstGroup(audioMixer, "SFX");
    source.loop = loop;
    source.playOnAwake = false;
    source.volume = 1;
    gameSfxAudio = &source;
    return &source;
}

void SoundManagerKesh::PlaySfxSound(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip || !sfxOn) return;
    if (engine::AudioSource* source = gameSfxAudio.get()) source->PlayOneShot(clip);
    else PlaySound(clip, {0, 0, 0});
}

template <class V>
void SoundManagerKesh::Describe(V& v) {
    v.State("MusicVolume", MusicVolume)
     .State("SfxVolume", SfxVolume)
     .State("soundOn", soundOn)
     .State("musicOn", musicOn)
     .State("sfxOn", sfxOn)
     .State("dB", dB)
     .State("gameSfxAudio", gameSfxAudio)
     .Show("gameSound", [&] { return gameSound ? gameSound->name() : std::string(); })
     .Show("snapshot", [&] { return audioMixer && audioMixer->currentSnapshot() ? audioMixer->currentSnapshot()->name() : std::string(); });
}
ENGINE_FIELDS_OF(SoundManagerKesh)
