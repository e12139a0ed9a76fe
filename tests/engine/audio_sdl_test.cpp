// The SDL2_mixer backend, on SDL's dummy audio driver: real mixing in real time, with no sound device.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/SdlMixerBackend.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::SdlMixerBackend;

namespace {

// A mono 16-bit tone at 44.1 kHz.
void writeTone(const fs::path& file, double seconds, double hz) {
  const auto frames = static_cast<std::uint32_t>(seconds * 44100);
  std::vector<std::int16_t> pcm(frames);
  for (std::uint32_t i = 0; i < frames; ++i) pcm[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * i / 44100));
  auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream o(file, std::ios::binary);
  o.write("RIFF", 4);
  u32(o, 36 + frames * 2);
  o.write("WAVEfmt ", 8);
  u32(o, 16);
  u16(o, 1);
  u16(o, 1);
  u32(o, 44100);
  u32(o, 88200);
  u16(o, 2);
  u16(o, 16);
  o.write("data", 4);
  u32(o, frames * 2);
  o.write(reinterpret_cast<const char*>(pcm.data()), frames * 2);
}

bool waitFor(const std::function<bool()>& done, int timeoutMs = 4000) {
  for (int waited = 0; waited < timeoutMs; waited += 5) {
    if (done()) return true;
    SDL_Delay(5);
  }
  return done();
}

// Counts the bytes the mixer takes from a channel: each byte of the sound passes through once per play.
// Attached to an idle channel, it sees the next sound from its first byte.
struct MixedBytes {
  std::atomic<long> bytes{0};
  int channel = -1;
  static void effect(int, void*, int len, void* self) { static_cast<MixedBytes*>(self)->bytes += len; }
  void attach(int ch) {
    channel = ch;
    Mix_RegisterEffect(ch, &MixedBytes::effect, nullptr, this);
  }
  ~MixedBytes() {
    if (channel >= 0) Mix_UnregisterAllEffects(channel);
  }
};

class SdlAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // tests never make a noise
    dir_ = tmp_.path();
    writeTone(dir_ / "short.wav", 0.04, 440);  // 1764 frames
    writeTone(dir_ / "long.wav", 3.0, 220);
    tmp_.write("notes.txt", "not a sound");  // shorter than any header
    audio_ = std::make_unique<SdlMixerBackend>([this] { return dir_; });
    audio_->allocateChannels(7);
    audio_->reserveChannels(7);
    if (!audio_->deviceOpen()) GTEST_SKIP() << "no SDL audio at all on this machine";
  }
  void TearDown() override { audio_.reset(); }
  // What one play of short.wav costs in mixer bytes (format and channels as the device has them).
  long shortBytes() const {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    return 1764L * channels * (SDL_AUDIO_BITSIZE(format) / 8) * rate / 44100;
  }

  qvtest::TempDir tmp_{"audio"};
  fs::path dir_;
  std::unique_ptr<SdlMixerBackend> audio_;
};

}  // namespace

TEST_F(SdlAudio, OpensOnFirstUseWithEveryMixerChannelReserved) {
  SdlMixerBackend fresh([this] { return dir_; });
  EXPECT_FALSE(fresh.deviceOpen());
  EXPECT_FALSE(fresh.isPlaying(1));  // a query does not open the device
  EXPECT_FALSE(fresh.deviceOpen());

  // The fixture's backend holds the device: channels 1..7 plus the unused mixer channel 0, all reserved.
  EXPECT_EQ(Mix_AllocateChannels(-1), 8);
  Mix_Chunk* raw = Mix_LoadWAV((dir_ / "short.wav").c_str());
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(Mix_PlayChannel(-1, raw, 0), -1) << "the mixer picked a channel by itself";
  Mix_FreeChunk(raw);
}

TEST_F(SdlAudio, LoopsCountTheRepetitionsAfterTheFirstPlay) {
  auto sound = audio_->load("short.wav");
  ASSERT_NE(sound, nullptr);
  struct Case {
    int channel, loops;
    long plays;
  };
  for (const Case c : {Case{5, 4, 5}, Case{2, 0, 1}, Case{6, 1, 2}}) {
    MixedBytes mixed;
    mixed.attach(c.channel);
    ASSERT_EQ(audio_->play(c.channel, sound, c.loops), c.channel);
    ASSERT_TRUE(waitFor([&] { return !audio_->isPlaying(c.channel); })) << "loops " << c.loops;
    EXPECT_EQ(mixed.bytes, c.plays * shortBytes()) << "loops " << c.loops;
  }
}

TEST_F(SdlAudio, ASoundOnABusyChannelReplacesWhatPlaysThere) {
  auto forever = audio_->load("long.wav");
  auto once = audio_->load("short.wav");
  ASSERT_TRUE(forever && once);
  ASSERT_EQ(audio_->play(1, forever, -1), 1);
  ASSERT_EQ(audio_->play(1, once, 0), 1);
  // Had the endless track stayed, channel 1 would never fall silent.
  EXPECT_TRUE(waitFor([&] { return !audio_->isPlaying(1); }, 1500));
}

TEST_F(SdlAudio, PauseHoldsThePlaceAndResumeGoesOnFromIt) {
  auto sound = audio_->load("short.wav");
  ASSERT_NE(sound, nullptr);
  MixedBytes mixed;
  mixed.attach(3);
  ASSERT_EQ(audio_->play(3, sound, 9), 3);  // about 400 ms in all
  ASSERT_TRUE(waitFor([&] { return mixed.bytes > 2 * shortBytes(); }));
  audio_->pauseAll();
  EXPECT_TRUE(audio_->isPaused(3));
  EXPECT_TRUE(audio_->isPlaying(3));
  SDL_Delay(60);  // let any buffer already in flight go through
  const long held = mixed.bytes;
  SDL_Delay(200);
  EXPECT_EQ(mixed.bytes, held) << "a paused channel went on mixing";
  audio_->resumeAll();
  EXPECT_FALSE(audio_->isPaused(3));
  ASSERT_TRUE(waitFor([&] { return !audio_->isPlaying(3); }));
  // Ten plays in all: resuming neither restarted the sound nor dropped what was left.
  EXPECT_EQ(mixed.bytes, 10 * shortBytes());

  // A sound started on a paused channel plays at once.
  ASSERT_EQ(audio_->play(4, sound, -1), 4);
  audio_->pause(4);
  ASSERT_TRUE(audio_->isPaused(4));
  ASSERT_EQ(audio_->play(4, sound, 0), 4);
  EXPECT_FALSE(audio_->isPaused(4));
  EXPECT_TRUE(waitFor([&] { return !audio_->isPlaying(4); }));
}

TEST_F(SdlAudio, HaltStopsOneChannelOrAllAndStrayNumbersStopNothing) {
  auto sound = audio_->load("long.wav");
  ASSERT_NE(sound, nullptr);
  for (int ch = 1; ch <= 7; ++ch) ASSERT_EQ(audio_->play(ch, sound, -1), ch);
  for (int stray : {-1, 0, 8, 1000}) {
    audio_->halt(stray);
    audio_->pause(stray);
    EXPECT_EQ(audio_->play(stray, sound, 0), -1) << stray;
  }
  for (int ch = 1; ch <= 7; ++ch) {
    EXPECT_TRUE(audio_->isPlaying(ch)) << ch;
    EXPECT_FALSE(audio_->isPaused(ch)) << ch;
  }
  audio_->halt(5);
  EXPECT_FALSE(audio_->isPlaying(5));
  EXPECT_TRUE(audio_->isPlaying(4));
  audio_->haltAll();
  for (int ch = 1; ch <= 7; ++ch) EXPECT_FALSE(audio_->isPlaying(ch)) << ch;
}

TEST_F(SdlAudio, VolumesBecomeMixerStepsOf128) {
  struct Case {
    double asked;
    int mixer;
  };
  for (const Case c : {Case{0.6, 77}, Case{1.0, 128}, Case{0.0, 0}, Case{0.5, 64}, Case{1.7, 128}, Case{-0.3, 0}}) {
    audio_->setVolume(2, c.asked);
    EXPECT_EQ(Mix_Volume(2, -1), c.mixer) << c.asked;
    EXPECT_DOUBLE_EQ(audio_->volume(2), c.mixer / 128.0) << c.asked;
  }
  audio_->setVolume(3, 0.25);
  EXPECT_EQ(Mix_Volume(3, -1), 32);
  EXPECT_EQ(Mix_Volume(2, -1), 0) << "one channel's volume leaked into another";
}

TEST_F(SdlAudio, LoadsFromTheResourceDirectoryAndFailsSoftly) {
  EXPECT_NE(audio_->load("short.wav"), nullptr);
  EXPECT_NE(audio_->load((dir_ / "short.wav").string()), nullptr);
  EXPECT_EQ(audio_->load("short.wav")->path(), "short.wav");
  for (const char* bad : {"missing.wav", "notes.txt", "", "audio/mp3/none.mp3"}) {
    EXPECT_EQ(audio_->load(bad), nullptr) << bad;
  }
  EXPECT_EQ(audio_->play(2, nullptr, 0), -1);
  EXPECT_FALSE(audio_->isPlaying(2));
}

TEST_F(SdlAudio, HandlesKeptPastTheirBackendPlayNothing) {
  auto kept = audio_->load("long.wav");
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(audio_->play(2, kept, -1), 2);
  audio_.reset();  // frees the sound while the game still holds its handle
  audio_ = std::make_unique<SdlMixerBackend>([this] { return dir_; });
  audio_->allocateChannels(7);
  EXPECT_EQ(audio_->play(2, kept, 0), -1);
  EXPECT_FALSE(audio_->isPlaying(2));
  kept.reset();  // and dropping the handle afterwards is harmless
}

TEST_F(SdlAudio, AStreamPlaysAsItsChannelWithThatChannelsVolumePauseAndHalt) {
  auto track = audio_->loadStream("long.wav");
  auto other = audio_->loadStream("long.wav");
  auto once = audio_->loadStream("short.wav");
  auto chunk = audio_->load("short.wav");
  ASSERT_TRUE(track && other && once && chunk);
  EXPECT_EQ(track->path(), "long.wav");

  audio_->setVolume(1, 0.5);
  ASSERT_EQ(audio_->play(1, track, -1), 1);
  EXPECT_TRUE(audio_->isPlaying(1));
  EXPECT_FALSE(audio_->isPlaying(2));
  EXPECT_EQ(Mix_VolumeMusic(-1), 64) << "the stream did not take its channel's volume";
  audio_->setVolume(1, 0.25);
  EXPECT_EQ(Mix_VolumeMusic(-1), 32);
  audio_->setVolume(2, 1);
  EXPECT_EQ(Mix_VolumeMusic(-1), 32) << "another channel's volume reached the stream";

  audio_->pause(2);
  EXPECT_FALSE(audio_->isPaused(1));
  audio_->pause(1);
  EXPECT_TRUE(audio_->isPaused(1));
  EXPECT_TRUE(audio_->isPlaying(1));
  audio_->resumeAll();
  EXPECT_FALSE(audio_->isPaused(1));

  // A sound played on the stream's channel replaces it, as on any channel.
  ASSERT_EQ(audio_->play(1, chunk, 0), 1);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_TRUE(waitFor([&] { return !audio_->isPlaying(1); }, 1500));

  // One stream at a time: a second one elsewhere takes over.
  ASSERT_EQ(audio_->play(1, track, -1), 1);
  ASSERT_EQ(audio_->play(3, other, -1), 3);
  EXPECT_FALSE(audio_->isPlaying(1));
  EXPECT_TRUE(audio_->isPlaying(3));
  audio_->halt(1);
  EXPECT_TRUE(audio_->isPlaying(3)) << "halting a channel stopped a stream that had left it";
  audio_->halt(3);
  EXPECT_FALSE(audio_->isPlaying(3));

  // Played without repeats it ends by itself; haltAll stops an endless one.
  ASSERT_EQ(audio_->play(1, once, 0), 1);
  EXPECT_TRUE(waitFor([&] { return !audio_->isPlaying(1); }, 1500));
  ASSERT_EQ(audio_->play(1, track, -1), 1);
  audio_->haltAll();
  EXPECT_FALSE(audio_->isPlaying(1));
  EXPECT_EQ(Mix_PlayingMusic(), 0);

  for (const char* bad : {"missing.wav", "notes.txt", ""}) EXPECT_EQ(audio_->loadStream(bad), nullptr) << bad;
  EXPECT_EQ(audio_->play(8, track, 0), -1);
}
