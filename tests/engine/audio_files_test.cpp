// The generated sounds, read back the way the game reads them (SDL2_mixer, whole into memory): every file
// decodes, has a sensible length and level, starts and ends without a click, and every loop joins its end
// to its start without one. Skipped when the resource directory has no audio (assets not built).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/assetgen/audio/seam.h"

namespace fs = std::filesystem;

namespace {

struct Expected {
  const char* file;
  bool loops;
};
// Every file the audio controller opens.
const Expected kFiles[] = {
    {"audio/wav/Bank_ItemSelected.wav", false},
    {"audio/wav/Temple_ItemSelected.wav", false},
    {"audio/wav/Start_321_Ajime.wav", false},
    {"audio/mp3/Blacksmith_ItemSelected.mp3", false},
    {"audio/wav/Kirvo_Jump.wav", false},
    {"audio/wav/Power_Mitsutama_ActivatePower.wav", false},
    {"audio/wav/Power_Mitsutama_DeactivatePower.wav", false},
    {"audio/wav/Achievement_Notification.wav", false},
    {"audio/wav/Kirvo_Somersault.wav", false},
    {"audio/mp3/GameOver_FuneralBells_Sound.mp3", false},
    {"audio/mp3/Level3_FallingRocks.mp3", false},
    {"audio/wav/Katana_extract_and_hit.wav", false},
    {"audio/wav/ItemCollected_Koban.wav", false},
    {"audio/mp3/ItemCollected_Weapon.mp3", false},
    {"audio/wav/Enemies_Osuzumebachi_buzz.wav", true},
    {"audio/wav/Enemies_Osuzumebachi_die.wav", false},
    {"audio/wav/GameButtons.wav", false},
    {"audio/mp3/Temple_Backloop.mp3", true},
    {"audio/mp3/GameOver_SoundTrack.mp3", true},
    {"audio/mp3/Kirvo_Run.mp3", true},
    {"audio/mp3/Kirvo_Memories.mp3", true},
    {"audio/mp3/Bank_BackLoop.mp3", true},
    {"audio/mp3/Blacksmith_BackLoop.mp3", true},
    {"audio/mp3/Market_BackLoop.mp3", true},
};

// Decoded samples: as the mixer holds them (interleaved 16-bit) and per channel, full scale = 1.
struct Decoded {
  std::vector<std::int16_t> pcm;
  std::vector<std::vector<double>> channels;
  std::size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

class GeneratedAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    res_ = QV_TEST_RES_DIR;
    if (!fs::exists(res_ / "audio")) GTEST_SKIP() << "no generated audio in " << res_;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    ASSERT_EQ(rate, 44100);
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(channels, 2);
    open_ = true;
  }
  void TearDown() override {
    if (open_) {
      Mix_CloseAudio();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  bool decode(const char* file, Decoded& out) {
    Mix_Chunk* c = Mix_LoadWAV((res_ / file).c_str());
    if (!c) return false;
    const auto* s = reinterpret_cast<const std::int16_t*>(c->abuf);
    const std::size_t frames = c->alen / 4;
    out.pcm.assign(s, s + 2 * frames);
    out.channels.assign(2, std::vector<double>(frames));
    for (std::size_t i = 0; i < frames; ++i) {
      out.channels[0][i] = s[2 * i] / 32768.0;
      out.channels[1][i] = s[2 * i + 1] / 32768.0;
    }
    Mix_FreeChunk(c);
    return true;
  }
  fs::path res_;
  bool open_ = false;
};

}  // namespace

TEST_F(GeneratedAudio, WavFilesAre16BitPcmAt44100MonoForEffects) {
  for (const auto& e : kFiles) {
    const std::string f = e.file;
    if (f.find(".wav") == std::string::npos) continue;
    std::ifstream in(res_ / f, std::ios::binary);
    ASSERT_TRUE(in) << f;
    unsigned char h[44] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    ASSERT_EQ(std::string(reinterpret_cast<char*>(h), 4), "RIFF") << f;
    EXPECT_EQ(h[20] | h[21] << 8, 1) << f << ": not PCM";
    EXPECT_EQ(h[22] | h[23] << 8, 1) << f << ": not mono";
    EXPECT_EQ(h[24] | h[25] << 8 | h[26] << 16 | h[27] << 24, 44100) << f;
    EXPECT_EQ(h[34] | h[35] << 8, 16) << f;
  }
}

TEST_F(GeneratedAudio, EveryFileDecodesWithASensibleLengthAndLevel) {
  for (const auto& e : kFiles) {
    SCOPED_TRACE(e.file);
    Decoded d;
    ASSERT_TRUE(decode(e.file, d)) << Mix_GetError();
    const double seconds = static_cast<double>(d.frames()) / 44100;
    const bool music = e.loops && std::string(e.file).find("audio/mp3/") == 0;
    if (music) {
      EXPECT_GE(seconds, 20.0);
      EXPECT_LE(seconds, 60.0);
    } else if (e.loops) {
      EXPECT_NEAR(seconds, 0.8, 0.01);  // the hornet's buzz
    } else {
      EXPECT_GE(seconds, 0.05);
      EXPECT_LE(seconds, 8.0);
    }
    double peak = 0;
    std::size_t clipped = 0;
    for (const auto& ch : d.channels) {
      for (double v : ch) {
        peak = std::max(peak, std::abs(v));
        clipped += std::abs(v) >= 32767.0 / 32768;
      }
    }
    EXPECT_GT(peak, 0.2) << "nearly silent";
    EXPECT_EQ(clipped, 0u);
    if (!e.loops) {
      // One-shot sounds rise from and fall back to silence: starting or cutting them makes no click.
      for (const auto& ch : d.channels) {
        EXPECT_LT(std::abs(ch.front()), 0.03);
        EXPECT_LT(std::abs(ch.back()), 0.01);
      }
    }
  }
}

TEST_F(GeneratedAudio, LoopsJoinTheirEndToTheirStartWithoutAClick) {
  int loops = 0;
  for (const auto& e : kFiles) {
    if (!e.loops) continue;
    ++loops;
    Decoded d;
    ASSERT_TRUE(decode(e.file, d)) << e.file;
    // The generator's own measure, on what the game decodes; it reads too short a loop as no seam at all.
    ASSERT_GE(d.frames(), 8192u) << e.file;
    const auto s = assetgen::audio::measureSeam(d.pcm, 2);
    RecordProperty(std::string(e.file).substr(std::string(e.file).rfind('/') + 1),
                   std::to_string(s.bend) + " vs " + std::to_string(s.around));
    EXPECT_LE(s.bend, 1.5 * s.around + 0.003) << e.file << ": seam bend " << s.bend << ", around it " << s.around;
  }
  EXPECT_EQ(loops, 8);
}
