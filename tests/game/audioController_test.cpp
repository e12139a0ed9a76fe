/*
 * Drives the audio controller against a recording backend inside a headless engine, so that calls,
 * channel states and load times can be compared exactly. The fixture makes a new engine, documents
 * directory and controller for each test, and the backend's record is the evidence the tests read.
 * Loading is asynchronous: loadAllAudio sets up timers, and the stages run only as the manual
 * clock is moved on and the timers are serviced. Tests of playback therefore call loadEverything
 * first, which leaves real handles in the maps and an empty call record.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/RecordingBackend.h"
#include "engine/core/Engine.h"
#include "scripts/audioController.h"
#include "scripts/localStorage.h"
#include "shared.h"
#include "support/TempDir.h"

using engine::RecordingBackend;
using Op = RecordingBackend::Op;
using scripts::AudioChannel;
using scripts::AudioController;
using scripts::MusicKeys;
using scripts::SoundKeys;
namespace ls = scripts::localStorage;

namespace {

// The files as the loading stages must open them, written out independently of the controller's table.
const std::vector<std::vector<std::string>> kStages = {
    {"audio/wav/Bank_ItemSelected.wav", "audio/wav/Temple_ItemSelected.wav", "audio/wav/Start_321_Ajime.wav",
     "audio/mp3/Blacksmith_ItemSelected.mp3", "audio/wav/Kirvo_Jump.wav", "audio/wav/Power_Mitsutama_ActivatePower.wav",
     "audio/wav/Power_Mitsutama_DeactivatePower.wav", "audio/wav/Achievement_Notification.wav"},
    {"audio/mp3/Temple_Backloop.mp3", "audio/mp3/GameOver_SoundTrack.mp3", "audio/mp3/Kirvo_Run.mp3",
     "audio/mp3/Kirvo_Memories.mp3"},
    {"audio/wav/Kirvo_Somersault.wav", "audio/mp3/GameOver_FuneralBells_Sound.mp3", "audio/mp3/Level3_FallingRocks.mp3",
     "audio/wav/Katana_extract_and_hit.wav"},
    {"audio/wav/ItemCollected_Koban.wav", "audio/mp3/ItemCollected_Weapon.mp3", "audio/wav/Enemies_Osuzumebachi_buzz.wav",
     "audio/wav/Enemies_Osuzumebachi_die.wav", "audio/wav/GameButtons.wav"},
    {"audio/mp3/Bank_BackLoop.mp3", "audio/mp3/Blacksmith_BackLoop.mp3", "audio/mp3/Market_BackLoop.mp3"},
};

// The engine owns the recording backend and rec_ only borrows it, so rec_ may be used from SetUp
// until the engine is reset in TearDown. The controller is owned here, which lets a test destroy
// it while the engine goes on running.
class AudioControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_unique<engine::Engine>(qvtest::headlessOptions());
    engine_->device().documentsDirectory = docs_.path();
    auto rec = std::make_unique<RecordingBackend>();
    // The raw pointer has to be taken before the move, because rec is empty once the engine has
    // the backend.
    rec_ = rec.get();
    engine_->setAudio(std::move(rec));
    // The shared state is not a member of the fixture, so it is put back to its defaults here;
    // otherwise volumes changed by one test could reach the next.
    shared().state = State{};
  }
  void TearDown() override {
    // The controller goes before the engine. Resetting only the engine would leave the controller
    // alive without the timers and the backend it works with.
    audio_.reset();
    engine_.reset();
  }

  // Services the timers every millisecond, finer than any frame, to see when each stage is due.
  void runMs(int ms) {
    for (int i = 0; i < ms; ++i) {
      // The clock moves before the timers are serviced, so a timer due at 50 ms runs in the 50th
      // pass with a frame time of 50. Time adds up over calls: runMs(99) followed by runMs(300)
      // ends at 399 ms.
      engine_->manualClock()->advanceMs(1);
      engine_->timers().service(engine_->manualClock()->now());
    }
  }
  void loadEverything() {
    audio_->loadAllAudio({});
    // The last stage is due at 250 ms, so 300 ms is enough for all five.
    runMs(300);
    // Dropping the Load records lets the tests count only the calls that their own steps cause.
    rec_->clearCalls();
  }
  // Returns a copy of the calls from index first onwards. Take first from calls().size() before
  // the step under test; a larger value would form an invalid range.
  std::vector<RecordingBackend::Call> callsSince(std::size_t first) const {
    return {rec_->calls().begin() + static_cast<std::ptrdiff_t>(first), rec_->calls().end()};
  }
  // An absent handle becomes readable text, so a failed comparison shows it instead of
  // dereferencing null.
  static std::string path(const engine::SoundHandle& h) { return h ? h->path() : "(absent)"; }

  qvtest::TempDir docs_{"audio"};
  std::unique_ptr<engine::Engine> engine_;
  RecordingBackend* rec_ = nullptr;
  // Member initializers run before SetUp, so the controller is constructed before this test has an
  // engine. Its constructor must not need one.
  std::unique_ptr<AudioController> audio_ = std::make_unique<AudioController>();
};

}  // namespace

TEST_F(AudioControllerTest, LoadsEveryFileInFiveStages50MsApartWithProgress) {
  std::vector<std::pair<double, double>> progress;  // (time, fraction)
  audio_->loadAllAudio([&](double f) { progress.emplace_back(engine::ticksToMs(engine_->timers().frameTime()), f); });

  // At once: channels reserved and the loading volumes of the shared state, nothing loaded yet.
  EXPECT_EQ(rec_->channelCount(), 7);
  // All seven channels are reserved, which keeps them for callers that name a channel.
  EXPECT_EQ(rec_->reservedCount(), 7);
  EXPECT_DOUBLE_EQ(rec_->volume(1), 0.6);
  for (int ch = 2; ch <= 7; ++ch) EXPECT_DOUBLE_EQ(rec_->volume(ch), 0.6) << ch;
  EXPECT_TRUE(rec_->callsOf(Op::Load).empty());
  // The keys are present with null handles before anything is loaded. That is why callers can use
  // at() at any time without an exception.
  for (const auto& [key, handle] : audio_->sounds) EXPECT_EQ(handle, nullptr) << key;
  // 17 sounds and 7 music tracks make 24, the same as the 8 + 4 + 4 + 5 + 3 files of the stages.
  EXPECT_EQ(audio_->sounds.size(), 17u);
  EXPECT_EQ(audio_->music.size(), 7u);

  // At 99 ms the stage due at 50 has run and the one due at 100 has not. The memories track
  // belongs to the second stage, so its handle must still be null.
  runMs(99);
  EXPECT_EQ(audio_->music.at(std::string(MusicKeys.Tessmar_memories)), nullptr) << "stage 2 ran early";
  runMs(300);

  std::map<double, std::vector<std::string>> opened;
  // Loads are grouped by the time at which they happened. The times are whole milliseconds, which
  // a double holds exactly, so they can serve as map keys and be looked up as 50 or 100.
  for (const auto& c : rec_->callsOf(Op::Load)) opened[c.timeMs].push_back(c.path);
  const std::vector<double> times = {50, 100, 150, 200, 250};
  ASSERT_EQ(opened.size(), 5u);
  for (std::size_t s = 0; s < 5; ++s) {
    // Stops here if a stage is missing, since the operator[] below would quietly insert an empty
    // list for that time.
    ASSERT_TRUE(opened.count(times[s])) << "nothing opened at " << times[s] << " ms";
    // Comparing vectors also fixes the order in which files are opened within a stage.
    EXPECT_EQ(opened[times[s]], kStages[s]) << "stage " << s + 1;
  }
  // The fractions are compared exactly, so they must not be built by repeated addition: 0.2 + 0.2
  // + 0.2 gives 0.6000000000000001 in a double, which differs from the 0.6 here.
  EXPECT_EQ(progress, (std::vector<std::pair<double, double>>{{50, 0.2}, {100, 0.4}, {150, 0.6}, {200, 0.8}, {250, 1.0}}));

  // Each key holds the handle of its own file; the run and map tracks are named differently from their keys.
  struct Case {
    std::string_view key;
    const char* file;
  };
  for (const Case c : {Case{MusicKeys.Tessmar_demo, "audio/mp3/Kirvo_Run.mp3"},
                       Case{MusicKeys.Tessmar_memories, "audio/mp3/Kirvo_Memories.mp3"},
                       Case{MusicKeys.Market_BackLoop, "audio/mp3/Market_BackLoop.mp3"}}) {
    EXPECT_EQ(path(audio_->music.at(std::string(c.key))), c.file);
  }
  for (const Case c : {Case{SoundKeys.Enemies_Osuzumebachi_buzz, "audio/wav/Enemies_Osuzumebachi_buzz.wav"},
                       Case{SoundKeys.Blacksmith_ItemSelected, "audio/mp3/Blacksmith_ItemSelected.mp3"},
                       Case{SoundKeys.GameButtons, "audio/wav/GameButtons.wav"}}) {
    EXPECT_EQ(path(audio_->sounds.at(std::string(c.key))), c.file);
  }
  for (const auto& [key, handle] : audio_->sounds) EXPECT_NE(handle, nullptr) << key;
  for (const auto& [key, handle] : audio_->music) EXPECT_NE(handle, nullptr) << key;
}

TEST_F(AudioControllerTest, OnTheFrameLoopEachStageWaitsForTheFirstFrameAfterIts50Ms) {
  std::vector<double> at;
  audio_->loadAllAudio([&](double) { at.push_back(engine_->frameTimeMs()); });
  // Frames come at 33.3, 66.7, 100 ms and so on. The first stage is due at 50 and runs at 66.7;
  // the next counts 50 ms from there, is due at 116.7 and runs at 133.3. Were all stages timed
  // from the start, the second would run at 100 already.
  engine_->advance(400);
  // 30 frames a second: 50 ms is due on the second frame after the one that scheduled it.
  ASSERT_EQ(at.size(), 5u);
  // The stages fall on every second frame, 200/3 ms apart, so the fifth runs at 333.3 ms, inside
  // the 400 advanced. The tolerance covers rounding in the frame times.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(at[i], (i + 1) * 200.0 / 3, 1e-9) << "stage " << i + 1;
  EXPECT_EQ(rec_->callsOf(Op::Load).size(), 24u);
}

TEST_F(AudioControllerTest, UpdateVolumeFollowsTheStoredSwitches) {
  using Stored = std::optional<bool>;
  struct Case {
    Stored music, sounds;
    double channel1, others;
  };
  // The nine pairs of absent, true and false. An absent switch counts as on, and the music switch
  // affects channel 1 alone while the sound switch affects channels 2 to 7.
  const Case cases[] = {
      {std::nullopt, std::nullopt, 1, 1}, {true, std::nullopt, 1, 1}, {false, std::nullopt, 0, 1},
      {std::nullopt, true, 1, 1},         {std::nullopt, false, 1, 0}, {true, true, 1, 1},
      {true, false, 1, 0},                {false, true, 0, 1},         {false, false, 0, 0},
  };
  // An absent value must delete the key, because the cases share one store. The third case leaves
  // music false; if the fourth merely skipped the write, channel 1 would stay at 0 where 1 is
  // expected.
  auto store = [](std::string_view key, Stored v) {
    if (v) {
      ls::write(key, *v);
    } else {
      ls::delete_(key);
    }
  };
  audio_->loadAllAudio({});  // 0.6 everywhere until the switches are applied
  for (const Case& c : cases) {
    store(ls::Keys.volumeMusic, c.music);
    store(ls::Keys.volumeSounds, c.sounds);
    audio_->updateVolume();
    const std::string label = std::string("music ") + (c.music ? (*c.music ? "true" : "false") : "absent") +
                              ", sounds " + (c.sounds ? (*c.sounds ? "true" : "false") : "absent");
    EXPECT_DOUBLE_EQ(rec_->volume(1), c.channel1) << label;
    for (int ch = 2; ch <= 7; ++ch) EXPECT_DOUBLE_EQ(rec_->volume(ch), c.others) << label << ", channel " << ch;
  }
}

TEST_F(AudioControllerTest, BackgroundPlayReplacesTheTrackInItsSlot) {
  loadEverything();
  const auto& blacksmith = audio_->music.at(std::string(MusicKeys.Blacksmith_BackLoop));
  const auto& market = audio_->music.at(std::string(MusicKeys.Market_BackLoop));
  audio_->BackgroundPlay(blacksmith);
  // The slot remembers the channel its track was started on, which a later start or stop of that
  // slot uses.
  EXPECT_EQ(audio_->backgrounds.b1, 1);
  EXPECT_EQ(rec_->playing(1), "audio/mp3/Blacksmith_BackLoop.mp3");
  EXPECT_EQ(rec_->channel(1).loops, -1);

  const std::size_t mark = rec_->calls().size();
  audio_->BackgroundPlay(market);
  const auto calls = callsSince(mark);
  ASSERT_EQ(calls.size(), 2u);
  // The halt must come before the play. Both act on channel 1, so the other order would silence
  // the new track.
  EXPECT_EQ(calls[0].op, Op::Halt);
  EXPECT_EQ(calls[0].channel, 1);
  EXPECT_EQ(calls[1].op, Op::Play);
  EXPECT_EQ(calls[1].path, "audio/mp3/Market_BackLoop.mp3");
  EXPECT_EQ(calls[1].loops, -1);
  EXPECT_EQ(rec_->playing(1), "audio/mp3/Market_BackLoop.mp3");
  EXPECT_EQ(audio_->backgrounds.b1, 1);

  // An empty slot stops nothing when it starts; its track still takes channel 1 from the market's.
  const std::size_t mark2 = rec_->calls().size();
  audio_->Background2Play();
  const auto calls2 = callsSince(mark2);
  ASSERT_EQ(calls2.size(), 1u);
  EXPECT_EQ(calls2[0].op, Op::Play);
  EXPECT_EQ(rec_->playing(1), "audio/mp3/Kirvo_Memories.mp3");
  // All slots share channel 1: stopping b1 now silences the map music too.
  audio_->BackgroundStop();
  // Stopping empties only its own slot. bl2 still says 1 although the channel is silent, so a
  // number in a slot does not prove that its track is playing.
  EXPECT_EQ(audio_->backgrounds.b1, std::nullopt);
  EXPECT_EQ(rec_->playing(1), "");
  EXPECT_EQ(audio_->backgrounds.bl2, 1);
}

TEST_F(AudioControllerTest, StopThenBackground2PlayRestartsTheMapMusic) {
  loadEverything();
  audio_->Background2Play();
  // A sound on a second channel shows that stop() reaches beyond the music.
  audio_->play(audio_->sounds.at(std::string(SoundKeys.Kirvo_Jump)), {AudioChannel.hero});
  ASSERT_EQ(rec_->channel(1).starts, 1);
  audio_->stop();
  for (int ch = 1; ch <= 7; ++ch) EXPECT_EQ(rec_->playing(ch), "") << ch;
  EXPECT_EQ(audio_->backgrounds.bl2, 1) << "stop keeps the slots' channel numbers";
  audio_->Background2Play();
  EXPECT_EQ(rec_->playing(1), "audio/mp3/Kirvo_Memories.mp3");
  // starts counts the plays on the channel, so 2 tells a new start from a track that merely went
  // on.
  EXPECT_EQ(rec_->channel(1).starts, 2) << "a fresh start, from the beginning";
  EXPECT_EQ(rec_->channel(1).loops, -1);

  audio_->Background1Play();
  EXPECT_EQ(rec_->playing(1), "audio/mp3/Kirvo_Run.mp3");
  audio_->Background1Stop();
  EXPECT_EQ(audio_->backgrounds.bl1, std::nullopt);
  EXPECT_EQ(rec_->playing(1), "");
}

TEST_F(AudioControllerTest, EffectsPlayOnTheirChannelsWithTheirLoops) {
  loadEverything();
  struct Case {
    std::string_view key;
    int channel, loops;
  };
  for (const Case c : {Case{SoundKeys.Enemies_Osuzumebachi_buzz, AudioChannel.hazards, 4},
                       Case{SoundKeys.GameButtons, AudioChannel.buttons, 0},
                       Case{SoundKeys.Start_321_Ajime, AudioChannel.hero, 0},
                       Case{SoundKeys.ItemCollected_Koban, AudioChannel.pickups, 0}}) {
    // The lookup gives null for a key it does not know, so the test must stop before reading the
    // entry.
    const auto* entry = scripts::audioFile(c.key);
    ASSERT_NE(entry, nullptr) << c.key;
    EXPECT_EQ(entry->channel, c.channel) << c.key;
    EXPECT_EQ(entry->loops, c.loops) << c.key;
    scripts::PlayOptions opts{entry->channel, std::nullopt};
    // Loops are passed only when the table has some. The entries with 0 thus also check that a
    // play without the option ends up with 0 loops.
    if (entry->loops != 0) opts.loops = entry->loops;
    EXPECT_EQ(audio_->play(audio_->sounds.at(std::string(c.key)), opts), c.channel);
    EXPECT_EQ(rec_->playing(c.channel), entry->path()) << c.key;
    EXPECT_EQ(rec_->channel(c.channel).loops, c.loops) << c.key;
  }
  // The hornet stops its own buzz by its channel when it is destroyed; the other channels play on.
  audio_->stopChannel(AudioChannel.hazards);
  EXPECT_EQ(rec_->playing(5), "");
  EXPECT_EQ(rec_->playing(7), "audio/wav/GameButtons.wav");
}

TEST_F(AudioControllerTest, AbsentHandlesPlayNothingAndDoNoHarm) {
  // The failure has to be arranged before loading starts, since the jump sound is opened in the
  // first stage.
  rec_->failLoads("audio/wav/Kirvo_Jump.wav");
  // Before any stage has run every handle is absent.
  EXPECT_EQ(audio_->play(audio_->sounds.at(std::string(SoundKeys.GameButtons)), {AudioChannel.buttons}), 7);
  audio_->Background2Play();
  EXPECT_TRUE(rec_->callsOf(Op::Play).empty());
  EXPECT_EQ(rec_->playing(7), "");

  audio_->loadAllAudio({});
  runMs(300);
  // One failed file does not stop the rest: the somersault sound of the third stage still loads.
  EXPECT_EQ(audio_->sounds.at(std::string(SoundKeys.Kirvo_Jump)), nullptr) << "a failed load stays absent";
  EXPECT_NE(audio_->sounds.at(std::string(SoundKeys.Kirvo_Somersault)), nullptr);
  // play returns the requested channel even when there is nothing to play, so the result cannot be
  // used to tell whether a sound started.
  EXPECT_EQ(audio_->play(audio_->sounds.at(std::string(SoundKeys.Kirvo_Jump)), {AudioChannel.hero}), 2);
  EXPECT_EQ(rec_->playing(2), "");
}

TEST_F(AudioControllerTest, PauseHoldsEveryChannelAndResumeContinuesThem) {
  loadEverything();
  audio_->BackgroundPlay(audio_->music.at(std::string(MusicKeys.Temple_Backloop)));
  audio_->play(audio_->sounds.at(std::string(SoundKeys.Enemies_Osuzumebachi_buzz)), {AudioChannel.hazards, 4});
  audio_->pause();
  EXPECT_TRUE(rec_->isPaused(1));
  EXPECT_TRUE(rec_->isPaused(5));
  audio_->play(audio_->sounds.at(std::string(SoundKeys.GameButtons)), {AudioChannel.buttons});
  EXPECT_FALSE(rec_->isPaused(7)) << "a sound started after a pause plays normally";
  audio_->resume();
  // Channel 7 was never paused, and resuming must leave it as it is.
  for (int ch : {1, 5, 7}) EXPECT_FALSE(rec_->isPaused(ch)) << ch;
  // Continued, not restarted.
  EXPECT_EQ(rec_->channel(1).starts, 1);
  EXPECT_EQ(rec_->channel(5).starts, 1);
  EXPECT_EQ(rec_->playing(5), "audio/wav/Enemies_Osuzumebachi_buzz.wav");
}

TEST_F(AudioControllerTest, StagesDueAfterTheControllerIsGoneDoNothing) {
  int calls = 0;
  audio_->loadAllAudio([&](double) { ++calls; });
  // The stages at 50 and 100 ms have run, and the one for 150 ms is still ahead when the
  // controller is destroyed.
  runMs(120);  // two stages
  audio_.reset();
  runMs(300);
  EXPECT_EQ(calls, 2);
  // 8 files of the first stage and 4 of the second; none is opened after the controller has gone.
  EXPECT_EQ(rec_->callsOf(Op::Load).size(), 12u);
}
