#pragma once
// The one audio service of the app. It loads every effect and track once, in five stages 50 ms apart,
// plays effects on seven reserved channels whose purpose is fixed, keeps the music in three slots that all
// play on channel 1, and applies the player's music and sound switches as channel volumes.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Owner.h"

namespace scripts {

// Channel numbers by purpose.
struct AudioChannelTable {
  int music = 1;        // one looping track at a time
  int hero = 2;         // jumps, the countdown, the game-over bells
  int powers = 3;       // the shield, the katana
  int pickups = 4;      // pick-ups, purchases, selections, achievements
  int hazards = 5;      // the hornet's buzz, falling rocks
  int enemyDeaths = 6;
  int buttons = 7;
  int count = 7;
};
inline constexpr AudioChannelTable AudioChannel{};

// The 17 sound keys; each field equals its key.
struct SoundKeyTable {
  std::string_view Bank_ItemSelected = "Bank_ItemSelected";
  std::string_view Temple_ItemSelected = "Temple_ItemSelected";
  std::string_view Start_321_Ajime = "Start_321_Ajime";
  std::string_view Blacksmith_ItemSelected = "Blacksmith_ItemSelected";
  std::string_view Kirvo_Jump = "Kirvo_Jump";
  std::string_view Power_Mitsutama_ActivatePower = "Power_Mitsutama_ActivatePower";
  std::string_view Power_Mitsutama_DeactivatePower = "Power_Mitsutama_DeactivatePower";
  std::string_view Achievement_Notification = "Achievement_Notification";
  std::string_view Kirvo_Somersault = "Kirvo_Somersault";
  std::string_view GameOver_FuneralBells_Sound = "GameOver_FuneralBells_Sound";
  std::string_view Level3_FallingRocks = "Level3_FallingRocks";
  std::string_view Katana_extract_and_hit = "Katana_extract_and_hit";
  std::string_view ItemCollected_Koban = "ItemCollected_Koban";
  std::string_view ItemCollected_Weapon = "ItemCollected_Weapon";
  std::string_view Enemies_Osuzumebachi_buzz = "Enemies_Osuzumebachi_buzz";
  std::string_view Enemies_Osuzumebachi_die = "Enemies_Osuzumebachi_die";
  std::string_view GameButtons = "GameButtons";
};
inline constexpr SoundKeyTable SoundKeys{};

// The 7 music keys; each field equals its key.
struct MusicKeyTable {
  std::string_view Temple_Backloop = "Temple_Backloop";
  std::string_view GameOver_SoundTrack = "GameOver_SoundTrack";
  std::string_view Tessmar_demo = "Tessmar_demo";
  std::string_view Tessmar_memories = "Tessmar_memories";
  std::string_view Bank_BackLoop = "Bank_BackLoop";
  std::string_view Blacksmith_BackLoop = "Blacksmith_BackLoop";
  std::string_view Market_BackLoop = "Market_BackLoop";
};
inline constexpr MusicKeyTable MusicKeys{};

// One file of the audio catalogue.
struct AudioFile {
  std::string_view key;
  std::string_view folder;  // "audio/wav/" or "audio/mp3/"
  std::string_view file;
  int stage;                // 1..5, the loading stage
  bool music;
  int channel;              // where it plays (music: always channel 1)
  int loops;                // how callers repeat it: 0 once, -1 without end, 4 the hornet's five buzzes
  std::string path() const { return std::string(folder) + std::string(file); }
};
// Every file, in loading order (by stage, and within a stage in table order).
const std::array<AudioFile, 24>& audioFiles();
// The entry of a key, or null.
const AudioFile* audioFile(std::string_view key);

struct PlayOptions {
  PlayOptions(int ch, std::optional<int> repeats = std::nullopt) : channel(ch), loops(repeats) {}
  int channel;
  std::optional<int> loops;  // repetitions after the first play; absent: none; -1: without end
};

class AudioController {
 public:
  using Handle = engine::SoundHandle;
  using Progress = std::function<void(double)>;

  AudioController();
  ~AudioController();
  AudioController(const AudioController&) = delete;
  AudioController& operator=(const AudioController&) = delete;

  // Reserves the channels and sets their volumes from the shared state at once; then the five loading
  // stages run through the engine's timers, 50 ms apart, each calling progress with 0.2, 0.4 ... 1.
  void loadAllAudio(Progress progress);
  // Channel 1 at 1 when the stored volumeMusic is absent or true, else 0; channels 2-7 likewise with
  // volumeSounds.
  void updateVolume();

  // Plays the sound on the options' channel and returns that channel. An absent sound plays nothing and
  // does no harm; the channel is still returned, as stopping it later is harmless too.
  int play(const Handle& sound, const PlayOptions& options);
  // Stops whatever plays on one channel (a hornet stops its own buzz this way).
  void stopChannel(int channel);

  // Music slots: starting a slot first stops the channel it remembers; the track loops without end.
  void BackgroundPlay(const Handle& track);  // slot b1
  void BackgroundStop();
  void Background1Play();  // slot bl1 with Tessmar_demo
  void Background1Stop();
  void Background2Play();  // slot bl2 with Tessmar_memories
  void Background2Stop();

  void pause();   // every channel
  void resume();  // every channel
  void stop();    // every channel; the slots keep the channel numbers they hold

  // Handles by key. Every key is present from the start, null until its stage has run (or if it failed).
  std::map<std::string, Handle, std::less<>> sounds;
  std::map<std::string, Handle, std::less<>> music;
  struct Slots {
    std::optional<int> b1, bl1, bl2;
  } backgrounds;

 private:
  void runStage(int stage, Progress progress);
  void startSlot(std::optional<int>& slot, const Handle& track);
  void stopSlot(std::optional<int>& slot);
  // The loading stages' timers carry it: a stage due after the controller is gone never runs.
  engine::ScopedOwner owner_;
};

}  // namespace scripts
