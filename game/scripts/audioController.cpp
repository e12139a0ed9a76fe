/*
 * Loads the audio catalogue in timed stages and plays the resulting handles on fixed channels. The
 * constructor enters every catalogue key with a null handle, and loadAllAudio then sets up the
 * channels and starts a chain of timers in which each stage fills its own handles and schedules
 * the next. Effects and music both go through play, while the music slots add a memory of the
 * channel to stop later. Methods that touch the engine do nothing when none is current.
 */
#include "scripts/audioController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "scripts/localStorage.h"
#include "shared.h"

namespace scripts {
namespace {

// The first stage waits this long too, so the fifth starts no sooner than 250 ms after
// loadAllAudio.
constexpr double kStageDelayMs = 50;
// Must match the highest stage in the table: the timer chain ends here, so an entry with stage 6
// would never be loaded.
constexpr int kStages = 5;
// Indexed by stage - 1, so stage 3 reports 0.6; a new stage needs a new entry.
constexpr double kProgress[kStages] = {0.2, 0.4, 0.6, 0.8, 1.0};

// Volume 1 unless the player switched it off.
double switchVolume(std::string_view key) {
  // The comparison is with a JSON boolean, so a stored number 1 does not count as true and gives
  // volume 0.
  const auto stored = localStorage::read(key);
  return !stored || *stored == true ? 1.0 : 0.0;
}

}  // namespace

// Built on the first call and kept for the life of the program. The size is part of the type: with
// fewer than 24 rows the rest would be blank entries of stage 0, which no stage loads.
const std::array<AudioFile, 24>& audioFiles() {
  static constexpr std::string_view wav = "audio/wav/", mp3 = "audio/mp3/";
  // A key need not match its file name: Tessmar_demo loads Kirvo_Run.mp3, so handles have to be
  // looked up by key.
  static const std::array<AudioFile, 24> files = {{
      {SoundKeys.Bank_ItemSelected, wav, "Bank_ItemSelected.wav", 1, false, 4, 0},
      {SoundKeys.Temple_ItemSelected, wav, "Temple_ItemSelected.wav", 1, false, 4, 0},
      {SoundKeys.Start_321_Ajime, wav, "Start_321_Ajime.wav", 1, false, 2, 0},
      {SoundKeys.Blacksmith_ItemSelected, mp3, "Blacksmith_ItemSelected.mp3", 1, false, 4, 0},
      {SoundKeys.Kirvo_Jump, wav, "Kirvo_Jump.wav", 1, false, 2, 0},
      {SoundKeys.Power_Mitsutama_ActivatePower, wav, "Power_Mitsutama_ActivatePower.wav", 1, false, 3, 0},
      {SoundKeys.Power_Mitsutama_DeactivatePower, wav, "Power_Mitsutama_DeactivatePower.wav", 1, false, 3, 0},
      {SoundKeys.Achievement_Notification, wav, "Achievement_Notification.wav", 1, false, 4, 0},
      {MusicKeys.Temple_Backloop, mp3, "Temple_Backloop.mp3", 2, true, 1, -1},
      {MusicKeys.GameOver_SoundTrack, mp3, "GameOver_SoundTrack.mp3", 2, true, 1, -1},
      {MusicKeys.Tessmar_demo, mp3, "Kirvo_Run.mp3", 2, true, 1, -1},
      {MusicKeys.Tessmar_memories, mp3, "Kirvo_Memories.mp3", 2, true, 1, -1},
      {SoundKeys.Kirvo_Somersault, wav, "Kirvo_Somersault.wav", 3, false, 2, 0},
      {SoundKeys.GameOver_FuneralBells_Sound, mp3, "GameOver_FuneralBells_Sound.mp3", 3, false, 2, 0},
      {SoundKeys.Level3_FallingRocks, mp3, "Level3_FallingRocks.mp3", 3, false, 5, 0},
      {SoundKeys.Katana_extract_and_hit, wav, "Katana_extract_and_hit.wav", 3, false, 3, 0},
      {SoundKeys.ItemCollected_Koban, wav, "ItemCollected_Koban.wav", 4, false, 4, 0},
      {SoundKeys.ItemCollected_Weapon, mp3, "ItemCollected_Weapon.mp3", 4, false, 4, 0},
      {SoundKeys.Enemies_Osuzumebachi_buzz, wav, "Enemies_Osuzumebachi_buzz.wav", 4, false, 5, 4},
      {SoundKeys.Enemies_Osuzumebachi_die, wav, "Enemies_Osuzumebachi_die.wav", 4, false, 6, 0},
      {SoundKeys.GameButtons, wav, "GameButtons.wav", 4, false, 7, 0},
      {MusicKeys.Bank_BackLoop, mp3, "Bank_BackLoop.mp3", 5, true, 1, -1},
      {MusicKeys.Blacksmith_BackLoop, mp3, "Blacksmith_BackLoop.mp3", 5, true, 1, -1},
      {MusicKeys.Market_BackLoop, mp3, "Market_BackLoop.mp3", 5, true, 1, -1},
  }};
  return files;
}

// The pointer leads into the static table, so callers may keep it and must not free it.
const AudioFile* audioFile(std::string_view key) {
  const auto& files = audioFiles();
  auto it = std::find_if(files.begin(), files.end(), [key](const AudioFile& f) { return f.key == key; });
  return it == files.end() ? nullptr : &*it;
}

AudioController::AudioController() {
  // Entering the keys now means a lookup before loading finds a null handle, which play accepts,
  // instead of a missing key.
  for (const auto& f : audioFiles()) (f.music ? music : sounds).emplace(std::string(f.key), nullptr);
}

AudioController::~AudioController() = default;

void AudioController::loadAllAudio(Progress progress) {
  if (!engine::hasCurrent()) return;
  auto& audio = engine::current().audio();
  audio.allocateChannels(AudioChannel.count);
  audio.reserveChannels(AudioChannel.count);
  const MainState& main = shared().state.main;
  audio.setVolume(AudioChannel.music, main.musicVolume);
  // The loop relies on the channels after music being numbered without gaps, here 2 to 7, with
  // count equal to the last one.
  for (int ch = AudioChannel.hero; ch <= AudioChannel.count; ++ch) audio.setVolume(ch, main.soundVolume);
  engine::current().timers().performWithDelay(
      kStageDelayMs, [this, progress = std::move(progress)] { runStage(1, progress); }, 1, owner_);
}

// Loads one stage within a single timer call, then sets the timer for the next, so the game can
// draw frames between stages.
void AudioController::runStage(int stage, Progress progress) {
  if (!engine::hasCurrent()) return;
  auto& audio = engine::current().audio();
  for (const auto& f : audioFiles()) {
    if (f.stage != stage) continue;
    // A file that fails stays absent, silently: its sound is simply never heard. Music is streamed: a track
    // decoded whole would stall this frame for tens of milliseconds and hold megabytes it plays slowly.
    if (f.music) {
      music[std::string(f.key)] = audio.loadStream(f.path());
    } else {
      sounds[std::string(f.key)] = audio.load(f.path());
    }
  }
  // Reported even if some files failed. Before the last stage the code below still uses this
  // object, so the callback must not destroy the controller.
  if (progress) progress(kProgress[stage - 1]);
  if (stage == kStages) return;
  engine::current().timers().performWithDelay(
      kStageDelayMs, [this, stage, progress = std::move(progress)] { runStage(stage + 1, progress); }, 1, owner_);
}

void AudioController::updateVolume() {
  if (!engine::hasCurrent()) return;
  auto& audio = engine::current().audio();
  audio.setVolume(AudioChannel.music, switchVolume(localStorage::Keys.volumeMusic));
  const double sounds = switchVolume(localStorage::Keys.volumeSounds);
  for (int ch = AudioChannel.hero; ch <= AudioChannel.count; ++ch) audio.setVolume(ch, sounds);
}

// The catalogue's channel and loops are not consulted here; the caller passes them. Loops count
// repeats after the first play, so 4 gives five plays.
int AudioController::play(const Handle& sound, const PlayOptions& options) {
  if (sound && engine::hasCurrent()) engine::current().audio().play(options.channel, sound, options.loops.value_or(0));
  return options.channel;
}

void AudioController::stopChannel(int channel) {
  if (engine::hasCurrent()) engine::current().audio().halt(channel);
}

// The old channel is stopped before the slot is overwritten. The slot is filled even when the
// track is null, because play returns the channel regardless.
void AudioController::startSlot(std::optional<int>& slot, const Handle& track) {
  stopSlot(slot);
  slot = play(track, {AudioChannel.music, -1});
}

// Halts by channel number, not by track: a filled slot stops whatever is on channel 1 at that
// moment. Clearing the slot makes a second stop do nothing.
void AudioController::stopSlot(std::optional<int>& slot) {
  if (slot) stopChannel(*slot);
  slot.reset();
}

void AudioController::BackgroundPlay(const Handle& track) { startSlot(backgrounds.b1, track); }
void AudioController::BackgroundStop() { stopSlot(backgrounds.b1); }
// The handle is looked up at each call, so before stage 2 has run this stops the slot's old track
// and plays nothing.
void AudioController::Background1Play() { startSlot(backgrounds.bl1, music[std::string(MusicKeys.Tessmar_demo)]); }
void AudioController::Background1Stop() { stopSlot(backgrounds.bl1); }
void AudioController::Background2Play() {
  startSlot(backgrounds.bl2, music[std::string(MusicKeys.Tessmar_memories)]);
}
void AudioController::Background2Stop() { stopSlot(backgrounds.bl2); }

void AudioController::pause() {
  if (engine::hasCurrent()) engine::current().audio().pauseAll();
}
void AudioController::resume() {
  if (engine::hasCurrent()) engine::current().audio().resumeAll();
}
void AudioController::stop() {
  if (engine::hasCurrent()) engine::current().audio().haltAll();
}

}  // namespace scripts
