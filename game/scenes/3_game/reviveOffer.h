#pragma once
// The revive offer over the dead hero: free for the installation's first three revives, then for kobans at a
// price that doubles with each revive of the run (the bank opens when they do not suffice), or for a
// rewarded video. Its tick counts the offer down; a granted revive rebuilds the level's opening and the next
// tick lifts the hero back onto it. The offer works on what it is given (the run, the scene's timers under
// the scene's owner tag, the stored counts, the bank, the adverts), so a test drives it in the real app.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Owner.h"
#include "engine/core/Timers.h"
#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "scenes/3_game/levelArt.h"

namespace engine::widget {
class Button;
}

namespace scenes::game {

class Run;

// Revives free of charge over the installation's life.
inline constexpr int kFreeRevives = 3;
// Paid or video revives of one run; the death after them ends the run at once.
inline constexpr int kRevivesPerRun = 5;
inline constexpr double kReviveTimerStart = 1500;
inline constexpr double kReviveTickMs = 30, kReviveFirstTickMs = 15;
// reviveTimer set so that the next tick ends the run.
inline constexpr double kReviveEndSoon = 10;

struct ReviveServices {
  engine::Group* view = nullptr;  // the scene's view; the offer is a hidden group of it
  engine::Timers* timers = nullptr;
  engine::OwnerId owner = engine::kNoOwner;
  ImageMaker image;
  std::function<std::string(int row)> text;
  // Free revives used over the installation's life (absent: 0), and its store.
  std::function<int()> freeRevives;
  std::function<void(int)> writeFreeRevives;
  // The stored balance; absent when none is stored.
  std::function<std::optional<std::int64_t>()> gold;
  std::function<std::optional<int>(int n)> reviveCost;
  std::function<std::optional<std::string>(int n)> reviveId;
  // Records the purchase, lowers the balance by its price and calls back at once; false for no such item.
  std::function<bool(const std::string& item, std::function<void()> bought)> buyItem;
  // The bank over the offer, with the smallest pack that would do; `closed` runs when it hands back.
  std::function<bool(std::int64_t minimum, std::function<void()> closed)> openBank;
  std::function<bool()> videoCached;
  std::function<void(std::function<void(bool watched)>)> showVideo;
  // "pause" of the audio controller.
  std::function<void(std::string_view what)> audio;
};

class ReviveOffer {
 public:
  ReviveOffer(ReviveServices services, Run& run);
  ~ReviveOffer();
  ReviveOffer(const ReviveOffer&) = delete;
  ReviveOffer& operator=(const ReviveOffer&) = delete;

  // A run starts (creation or restart): the offer hidden, nothing pending, no tick of an earlier death.
  void reset();
  // The hero has died: the offer when one is due (reviveTimer > 0 and revives left), else false.
  bool open();
  bool isOpen() const { return open_; }
  // The run ends or is left: no tick of this offer runs again.
  void cancel();
  // The pause stops the tick; resuming starts it again (while the offer is open).
  void pauseTick();
  void resumeTick();
  bool ticking() const { return tick_ != 0; }

  // The buttons, as their touches run them.
  void closeTap();
  void reviveTouch();
  void videoTouch();

  // The run ends (the tick has run out).
  std::function<void()> onEnd;

  bool reviveBuying = false;
  std::int64_t ticks = 0;  // ticks of the open offer, for tests and the bot
  bool videoShown() const;
  bool freeNow() const;
  // A paid revive the stored balance and the run's kobans cover now.
  bool affordable() const;
  std::shared_ptr<engine::Group> group;
  std::shared_ptr<engine::Text> coins2Text, coinsTextA, videoText, title;
  std::shared_ptr<engine::widget::Button> reviveButton, videoButton;
  std::shared_ptr<engine::DisplayObject> closeButton;

 private:
  void build();
  void tick();
  void scheduleTick(double ms);
  void reviveNow();
  void buyRevive(const std::string& item, int price);
  void onReviveBought();
  void openBankForRevive();
  void onBankClosed();
  void grant();
  void showBalance(std::optional<std::int64_t> balance);
  std::int64_t shownBalance() const;

  ReviveServices s_;
  Run& run_;
  bool open_ = false;
  bool paused_ = false;
  engine::TimerId tick_ = 0;
  std::optional<std::int64_t> shown_;  // the number coins2Text shows
  std::shared_ptr<engine::Image> reviveBack_, reviveBackNP_, reviveBackVideo_, coinSurround2_, coinSurroundA_;
  std::shared_ptr<engine::Group> panel_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace scenes::game
