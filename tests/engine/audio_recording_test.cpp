// The recording backend that the game's tests read: what it records and what it says each channel holds.
#include <gtest/gtest.h>

#include "engine/audio/RecordingBackend.h"
#include "engine/core/Engine.h"
#include "support/TempDir.h"

using engine::RecordingBackend;
using Op = RecordingBackend::Op;

TEST(RecordingAudio, RecordsCallsAtEngineTimeAndKeepsChannelState) {
  engine::Engine eng(qvtest::headlessOptions());
  auto owned = std::make_unique<RecordingBackend>();
  // Taken before the pointer is moved away. The move hands over ownership but leaves the object
  // where it is, so the reference stays good while the engine keeps this backend.
  RecordingBackend& rec = *owned;
  eng.setAudio(std::move(owned));
  ASSERT_EQ(&eng.audio(), &rec);
  eng.setAudio(nullptr);  // ignored
  ASSERT_EQ(&eng.audio(), &rec);

  rec.failLoads("audio/wav/broken.wav");
  auto a = rec.load("audio/wav/a.wav");
  // Brings engine time to 250 ms, so the next load is stamped 250 while the first keeps 0.
  eng.timers().service(engine::msToTicks(250));
  auto b = rec.load("audio/mp3/b.mp3");
  EXPECT_EQ(rec.load("audio/wav/broken.wav"), nullptr);
  ASSERT_TRUE(a && b);
  const auto loads = rec.callsOf(Op::Load);
  // The failed load counts too: it returns null but is recorded, with ok false.
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[0].path, "audio/wav/a.wav");
  EXPECT_DOUBLE_EQ(loads[0].timeMs, 0);
  EXPECT_DOUBLE_EQ(loads[1].timeMs, 250);
  EXPECT_FALSE(loads[2].ok);

  EXPECT_EQ(rec.play(5, a, 4), 5);
  EXPECT_EQ(rec.play(5, b, -1), 5);  // replaces
  EXPECT_EQ(rec.playing(5), "audio/mp3/b.mp3");
  EXPECT_EQ(rec.channel(5).loops, -1);
  EXPECT_EQ(rec.channel(5).starts, 2);
  // A null sound and channel 8 are both refused with -1. The refusals are recorded as well, so the
  // newest Play entry is the one for channel 8.
  EXPECT_EQ(rec.play(2, nullptr, 0), -1);
  EXPECT_EQ(rec.play(8, a, 0), -1);
  EXPECT_FALSE(rec.callsOf(Op::Play).back().ok);

  rec.setVolume(3, 1.4);
  // The channel holds the volume limited to 1, while the record keeps the 1.4 that was asked for.
  EXPECT_DOUBLE_EQ(rec.volume(3), 1.0);
  EXPECT_DOUBLE_EQ(rec.callsOf(Op::Volume).back().volume, 1.4);

  rec.pauseAll();
  EXPECT_TRUE(rec.isPaused(5));
  EXPECT_FALSE(rec.isPaused(4)) << "an idle channel is not paused";
  EXPECT_EQ(rec.play(6, a, 0), 6);
  EXPECT_FALSE(rec.isPaused(6)) << "a sound started after a pause plays";
  rec.resumeAll();
  EXPECT_FALSE(rec.isPaused(5));
  rec.finish(6);
  EXPECT_FALSE(rec.isPlaying(6));
  rec.haltAll();
  EXPECT_EQ(rec.playing(5), "");
}
