/*
 * Shows the revive panel over the dead hero and carries the choice through to a rebuilt level or
 * the end of the run. open() fills the panel and starts a chain of one-shot timers; each tick()
 * lowers run_.record.reviveTimer and then either books the next tick, lifts the hero or calls
 * onEnd. The paid, free and video paths do not close the panel themselves: they set fields of the
 * run's record, call grant() and leave the rest to the next tick. Answers that arrive later hold a
 * weak reference to alive_, which cancel() and the destructor turn false.
 */
#include "scenes/3_game/reviveOffer.h"

#include <cstdio>

#include "UI/global.h"
#include "UI/popupFrame.h"
#include "UI/popupParts.h"
#include "UI/screens.h"
#include "anims/HeroAnimation.h"
#include "engine/display/Display.h"
#include "engine/skeleton/SkeletonView.h"
#include "engine/widget/Button.h"
#include "globals.h"
#include "scenes/3_game/run.h"

namespace scenes::game {

namespace {
// The panel with the pocket; the one without shares its top edge.
constexpr double kW = 568, kHPocket = 439, kHNoPocket = 383;
// 384 - 219.5 = 164.5. Both panels hang from this edge, so the parts above the pocket need no
// second set of positions.
constexpr double kTop = 384 - kHPocket / 2;
constexpr double kLeftX = 512 - 140, kRightX = 512 + 140;
// The shorter panel ends at 547.5 and the pocket reaches down to 603.5, so this row at 573.5 lies
// inside the pocket.
constexpr double kPocketY = kTop + kHNoPocket + 26;
constexpr double kButtonW = 226, kButtonH = 57.5;
// The dying pose's scale in the offer: it fills the left half of the panel.
constexpr double kDyingScale = 0.75;
// Texts on the parchment.
constexpr engine::Color kInk{0.36f, 0.2f, 0.1f, 1};
}  // namespace

// build() reads s_, not services, which has been moved from. The run is held by reference and must
// outlive the offer.
ReviveOffer::ReviveOffer(ReviveServices services, Run& run) : s_(std::move(services)), run_(run) { build(); }

ReviveOffer::~ReviveOffer() {
  *alive_ = false;
  // The timer would otherwise call into a destroyed offer.
  if (tick_ && s_.timers) s_.timers->cancel(tick_);
}

void ReviveOffer::build() {
  group = std::make_shared<engine::Group>();
  group->name = "revivePopover";
  group->isVisible = false;
  s_.view->insert(group);
  auto& g = *group;
  // The backdrop dims only: the run's controls refuse a dead hero's touches themselves.
  auto dim = engine::newRect(&g, 512, 384, 1024, 768);
  dim->name = "reviveDim";
  dim->fill = {0, 0, 0, 0.7f};
  // The panel and its parts, scaled to fit the visible band of a wide screen; the dim covers the stage.
  panel_ = std::make_shared<engine::Group>();
  panel_->name = "revivePanel";
  g.insert(panel_);
  auto& p = *panel_;
  // Insertion order is stacking order, so the panels come before what lies on them. A missing
  // image gives null, which is why later code tests the image members.
  auto image = [&](std::string_view sheet, const char* frame, double w, double h, double x, double y) {
    auto i = s_.image(sheet, "RGBA8888", frame, w, h);
    if (!i) return i;
    i->name = frame;
    i->x = x;
    i->y = y;
    p.insert(i);
    return i;
  };
  reviveBack_ = image("Game", "qz_PopUp_withPocket", kW, kHPocket, 512, kTop + kHPocket / 2);
  reviveBackNP_ = image("Game", "qz_PopUp_withoutPocket", kW, kHNoPocket, 512, kTop + kHNoPocket / 2);
  image("Game", "qz_screen12_Revive_PopUp_BackgroundImageLeft", 240, 300, kLeftX, kTop + 200);
  image("Game", "qz_screen12_Revive_PopUp_LightBelowPowerIcon", 200, 200, kRightX, kTop + 150);
  image("Game", "qz_screen5_StorePopUp_Revive_PowerIcon_2", 110, 120, kRightX, kTop + 150);

  const std::string font = G_font;
  title = UI::newLabel(p, s_.text(96), 512 - kW / 2 + 30, kTop + 40,
                       {.font = font, .size = 30, .color = kInk, .align = engine::TextAlign::left, .maxWidth = 300},
                       "reviveTitle");
  coins2Text = UI::newLabel(p, "-----", 512 + kW / 2 - 60, kTop + 40,
                            {.font = font, .size = 26, .color = kInk, .align = engine::TextAlign::right},
                            "coins2Text");
  // The x of 0 is only a start value; showBalance, called at the end of build(), sets the real one
  // from the width of the number.
  coinSurround2_ = image("Main", "qz_PopUp_KobanIcon_PlayerKobanAmount", 40, 40, 0, kTop + 40);
  coinSurroundA_ = image("Main", "qz_PopUp_KobanIcon_ItemCost", 36, 35, kRightX - 45, kTop + 248);
  coinsTextA = UI::newLabel(p, "", kRightX - 20, kTop + 248,
                            {.font = font, .size = 28, .color = kInk, .align = engine::TextAlign::left,
                             .maxWidth = 200},
                            "coinsTextA");

  auto button = [&](const char* file, const char* id, double x, double y, void (ReviveOffer::*act)()) {
    engine::widget::ButtonOptions o;
    o.x = x;
    o.y = y;
    o.width = kButtonW;
    o.height = kButtonH;
    o.look = engine::widget::FileLook{file, ""};
    o.label = UI::buttonLabel("", {1, 1, 1, 1});
    o.id = id;
    // They act when the touch begins; its later phases do nothing more.
    std::weak_ptr<bool> alive = alive_;
    o.onPress = [this, alive, act](const engine::widget::ButtonEvent&) {
      if (auto a = alive.lock(); a && *a) (this->*act)();
    };
    return engine::widget::newButton(&p, o);
  };
  reviveButton = button("submit_button.png", "reviveButton", kRightX, kTop + 310, &ReviveOffer::reviveTouch);
  reviveBackVideo_ = image("Game", "qz_PopUp_PowerIcon_Revive_forPocket", 60, 60, 512 - kW / 2 + 55, kPocketY);
  videoText = UI::newLabel(p, s_.text(146), 512 - kW / 2 + 95, kPocketY,
                           {.font = font, .size = 20, .color = {1, 1, 1, 1}, .align = engine::TextAlign::left, .maxWidth = 200},
                           "videoText");
  videoButton = button("submit_button4.png", "videoButton", kRightX, kPocketY, &ReviveOffer::videoTouch);
  UI::setButtonLabel(*videoButton, s_.text(144));

  auto close = image("Game", "qz_screen5_PopUp_CloseButton", 42, 42, 512 + kW / 2 - 14, kTop + 14);
  std::weak_ptr<bool> alive = alive_;
  closeButton = UI::makeTapButton(close, p, "reviveClose", [this, alive] {
    if (auto a = alive.lock(); a && *a) closeTap();
  });
  UI::fitToBand(p, kHPocket + 24);
  showBalance(s_.gold ? s_.gold() : std::nullopt);
}

// The text is set first because the icon's place depends on its new width: with the text at x 736
// and 70 wide, the icon goes to 636. A missing balance shows dashes and counts as 0 in
// shownBalance.
void ReviveOffer::showBalance(std::optional<std::int64_t> balance) {
  shown_ = balance;
  coins2Text->setText(balance ? std::to_string(*balance) : "-----");
  if (coinSurround2_) coinSurround2_->x = coins2Text->x - coins2Text->width() - 30;
}

std::int64_t ReviveOffer::shownBalance() const { return shown_.value_or(0); }

// With 0, 1 or 2 revives used the next is free; at 3 the price applies.
bool ReviveOffer::freeNow() const { return (s_.freeRevives ? s_.freeRevives() : 0) < kFreeRevives; }

// The button's visibility counts too, since open() hides it when no balance is stored. A revive
// number without a price is never affordable.
bool ReviveOffer::affordable() const {
  const auto& r = run_.record;
  const auto price = s_.reviveCost ? s_.reviveCost(r.reviveNumber) : std::nullopt;
  return reviveButton->isVisible && price && *price <= r.L_coins + r.L_coinsOrig;
}

bool ReviveOffer::videoShown() const { return videoButton->isVisible; }

// cancel() goes first, so no earlier tick or answer can touch the fresh state.
void ReviveOffer::reset() {
  cancel();
  reviveBuying = false;
  ticks = 0;
  showBalance(s_.gold ? s_.gold() : std::nullopt);
}

void ReviveOffer::cancel() {
  open_ = false;
  paused_ = false;
  if (tick_) s_.timers->cancel(tick_);
  tick_ = 0;
  group->isVisible = false;
  // A video or bank answer of this death that comes later finds nothing to act on.
  *alive_ = false;
  alive_ = std::make_shared<bool>(true);
}

// Refuses once reviveNumber is above 5. Bought and video revives raise that number; free ones do
// not, so they use up none of the run's limit.
bool ReviveOffer::open() {
  auto& r = run_.record;
  if (!(r.reviveTimer > 0 && r.reviveNumber <= kRevivesPerRun)) return false;
  open_ = true;
  ticks = 0;
  group->isVisible = true;
  group->toFront();
  if (coinSurroundA_) coinSurroundA_->isVisible = true;
  const bool free = freeNow();
  reviveButton->isVisible = true;
  if (free) {
    coinsTextA->setText(s_.text(145));
    UI::setButtonLabel(*reviveButton, s_.text(143));
    if (coinSurroundA_) coinSurroundA_->isVisible = false;
  } else {
    const auto cost = s_.reviveCost ? s_.reviveCost(r.reviveNumber) : std::nullopt;
    coinsTextA->setText(cost ? std::to_string(*cost) : "");
    UI::setButtonLabel(*reviveButton, s_.text(142));
    const auto stored = s_.gold ? s_.gold() : std::nullopt;
    // Shows what can be spent: with 300 stored and 40 collected in this run, 340.
    showBalance(stored ? std::optional<std::int64_t>(r.L_coins + r.L_coinsOrig) : std::nullopt);
    // No stored balance: nothing to pay with.
    if (!stored) reviveButton->isVisible = false;
  }
  // The video is offered only beside a paid revive, for the first two revive numbers, and only
  // when one is ready to play. Text, button, icon and pocket panel appear together or not at all.
  const bool video = !free && r.reviveNumber <= 2 && s_.videoCached && s_.videoCached();
  for (auto* o : {static_cast<engine::DisplayObject*>(videoText.get()),
                  static_cast<engine::DisplayObject*>(videoButton.get()),
                  static_cast<engine::DisplayObject*>(reviveBackVideo_.get()),
                  static_cast<engine::DisplayObject*>(reviveBack_.get())})
    if (o) o->isVisible = video;
  if (reviveBackNP_) reviveBackNP_->isVisible = !video;
  for (auto* c : {&run_.jumpClip, &run_.airJumpClip, &run_.runClip, &run_.slashClip})
    if (*c) (*c)->pause();
  // The dying skeleton is moved into the panel, which puts it above the other parts; the close
  // button is then raised again so that the hero does not cover it.
  if (auto& d = run_.dyingClip; d && d->skeleton) {
    auto sk = d->skeleton->group();
    panel_->insert(sk);
    if (closeButton) closeButton->toFront();
    sk->x = kLeftX;
    sk->y = kTop + 290;
    sk->xScale = sk->yScale = kDyingScale;
    d->reset();
    d->play();
    d->setTime(0.05);
  }
  // If the game is paused, no timer starts here; resumeTick() does it later because open_ is
  // already set.
  if (!paused_) scheduleTick(kReviveFirstTickMs);
  return true;
}

// Cancels a waiting tick first, so there is never more than one chain and the countdown cannot run
// double.
void ReviveOffer::scheduleTick(double ms) {
  if (tick_) s_.timers->cancel(tick_);
  std::weak_ptr<bool> alive = alive_;
  tick_ = s_.timers->performWithDelay(
      ms,
      [this, alive] {
        if (auto a = alive.lock(); a && *a) {
          // Cleared before tick() runs, because tick() may book the next timer and store its id
          // here.
          tick_ = 0;
          tick();
        }
      },
      1, s_.owner);
}

void ReviveOffer::pauseTick() {
  paused_ = true;
  if (tick_) s_.timers->cancel(tick_);
  tick_ = 0;
}

// The tick_ test keeps a second resume from restarting a wait that is already under way.
void ReviveOffer::resumeTick() {
  paused_ = false;
  if (open_ && !tick_) scheduleTick(kReviveTickMs);
}

// From 1500 at 30 a tick, the fiftieth tick reaches 0 and ends the offer. While reviveTimerPause
// is set the ticks go on but the countdown stands still, as during a purchase, the bank or a
// video.
void ReviveOffer::tick() {
  if (!open_ || paused_) return;
  ++ticks;
  // Above the level's foregrounds, which the run's last step stacked on top.
  group->toFront();
  auto& r = run_.record;
  if (!r.reviveTimerPause) {
    if (run_.dyingClip) run_.dyingClip->setTime(0.02);
    r.reviveTimer -= kReviveTickMs;
  }
  // Tested before the timer, so a granted revive wins over a countdown that runs out. The timer
  // goes back to its full value for the next death.
  if (r.revivalChoosen) {
    open_ = false;
    group->isVisible = false;
    if (auto& d = run_.dyingClip) {
      d->reset();
      d->play();
      d->setTime(0.05);
    }
    run_.heroState = HeroState::Revive;
    run_.scheduleStep(15);
    r.reviveTimer = kReviveTimerStart;
    return;
  }
  if (r.reviveTimer > 0) {
    scheduleTick(kReviveTickMs);
    return;
  }
  open_ = false;
  group->isVisible = false;
  if (onEnd) onEnd();
}

// Does not end the run itself: the next tick takes 30 from the 10 and ends it by the usual path.
void ReviveOffer::closeTap() {
  if (open_) run_.record.reviveTimer = kReviveEndSoon;
}

void ReviveOffer::reviveTouch() {
  if (!open_) return;
  if (s_.audio) s_.audio("pause");
  auto& r = run_.record;
  // A revive already granted, or an open bank or video, makes further touches do nothing.
  if (r.revivalChoosen || r.showCoinBuyDialogOpen) return;
  const auto price = s_.reviveCost ? s_.reviveCost(r.reviveNumber) : std::nullopt;
  if (freeNow() || (price && *price <= r.L_coins + r.L_coinsOrig)) {
    reviveNow();
  } else {
    openBankForRevive();
  }
}

// Also reached from onBankClosed(). A free revive is counted in the store and leaves kobans and
// reviveNumber alone, so the first paid price does not rise.
void ReviveOffer::reviveNow() {
  auto& r = run_.record;
  if (freeNow()) {
    reviveBuying = false;
    r.revivalChoosen = true;
    r.reviveTimerPause = false;
    r.reviveTimer = kReviveTimerStart;
    if (s_.writeFreeRevives) s_.writeFreeRevives(s_.freeRevives() + 1);
    grant();
    return;
  }
  const auto id = s_.reviveId ? s_.reviveId(r.reviveNumber) : std::nullopt;
  const auto price = s_.reviveCost ? s_.reviveCost(r.reviveNumber) : std::nullopt;
  if (id && price) buyRevive(*id, *price);
}

void ReviveOffer::buyRevive(const std::string& item, int price) {
  auto& r = run_.record;
  if (reviveBuying || price > r.L_coins + r.L_coinsOrig) return;
  // Set before buyItem, which calls back before it returns: onReviveBought() clears the flag, and
  // setting it afterwards would leave it on and block the next purchase.
  reviveBuying = true;
  r.reviveTimerPause = true;
  std::weak_ptr<bool> alive = alive_;
  const bool started = s_.buyItem && s_.buyItem(item, [this, alive] {
    if (auto a = alive.lock(); a && *a) onReviveBought();
  });
  if (!started) {
    // A revive the catalogue does not know cannot be bought: the offer goes on counting down.
    std::fprintf(stderr, "quorvel: the revive %s is not in the catalogue\n", item.c_str());
    reviveBuying = false;
    r.reviveTimerPause = false;
  }
}

// Takes the stored part afresh from the store, already lowered by the price, and keeps the kobans
// collected in the run. With 400 left in the store and 40 collected, the HUD shows 440.
void ReviveOffer::onReviveBought() {
  auto& r = run_.record;
  reviveBuying = false;
  const auto gold = s_.gold ? s_.gold() : std::nullopt;
  r.L_coinsOrig = static_cast<int>(gold.value_or(0));
  showBalance(gold);
  // The run's balance on the HUD follows the purchase (and a bank credit before it) at once.
  if (run_.kobanText) run_.kobanText->setText(std::to_string(r.L_coins + r.L_coinsOrig));
  r.revivalChoosen = true;
  r.reviveTimerPause = false;
  r.reviveTimer = kReviveTimerStart;
  // Moves on to the next price and item, and counts towards the run's limit.
  r.reviveNumber += 1;
  grant();
}

void ReviveOffer::openBankForRevive() {
  auto& r = run_.record;
  // Both flags are set before the bank opens, because onBankClosed() returns at once unless
  // showCoinBuyDialogOpen is on.
  r.reviveTimerPause = true;
  r.showCoinBuyDialogOpen = true;
  const auto price = s_.reviveCost ? s_.reviveCost(r.reviveNumber) : std::nullopt;
  // Only the shortfall is asked for: a price of 200 with 140 shown gives 60.
  const std::int64_t minimum = price.value_or(0) - shownBalance();
  std::weak_ptr<bool> alive = alive_;
  const bool opened = s_.openBank && s_.openBank(minimum, [this, alive] {
    if (auto a = alive.lock(); a && *a) onBankClosed();
  });
  // Without a bank the offer hands back as if the bank had been closed.
  if (!opened) onBankClosed();
}

void ReviveOffer::onBankClosed() {
  auto& r = run_.record;
  // The bank hands back once; a second call (a close after a credited purchase) finds nothing to do.
  if (!open_ || !r.showCoinBuyDialogOpen) return;
  r.showCoinBuyDialogOpen = false;
  const std::int64_t b = (s_.gold ? s_.gold() : std::nullopt).value_or(0);
  const auto price = s_.reviveCost ? s_.reviveCost(r.reviveNumber) : std::nullopt;
  if (price && r.L_coins + b >= *price) {
    showBalance(b);
    // Must come before reviveNow(): buyRevive() checks the price against L_coinsOrig and would
    // refuse on the old balance.
    r.L_coinsOrig = static_cast<int>(b);
    reviveNow();
  } else {
    r.reviveTimerPause = false;
    r.reviveTimer = kReviveEndSoon;
  }
}

void ReviveOffer::videoTouch() {
  if (!open_) return;
  if (s_.audio) s_.audio("pause");
  auto& r = run_.record;
  if (r.revivalChoosen || r.showCoinBuyDialogOpen) return;
  r.showCoinBuyDialogOpen = true;
  r.reviveTimerPause = true;
  std::weak_ptr<bool> alive = alive_;
  // Shared by all copies of the callback, so only the first answer to this video counts.
  auto answered = std::make_shared<bool>(false);
  auto done = [this, alive, answered](bool watched) {
    auto a = alive.lock();
    if (!a || !*a || *answered) return;
    *answered = true;
    auto& rec = run_.record;
    rec.showCoinBuyDialogOpen = false;
    rec.reviveTimerPause = false;
    if (!watched) {
      rec.reviveTimer = kReviveEndSoon;
      return;
    }
    // A watched video costs no kobans but raises reviveNumber like a purchase, so the next paid
    // revive has the next price.
    rec.revivalChoosen = true;
    rec.reviveTimer = kReviveTimerStart;
    rec.reviveNumber += 1;
    grant();
  };
  // With no video service the touch counts as an unwatched video, and the offer ends on the next
  // tick.
  if (s_.showVideo) {
    s_.showVideo(done);
  } else {
    done(false);
  }
}

// Callers set revivalChoosen and refill the timer first. The level is rebuilt here, while the
// panel is still showing; the next tick hides it and starts HeroState::Revive.
void ReviveOffer::grant() {
  // Below the visible band; the lift raises him back over the rebuilt opening.
  run_.heroBody->setPosition(70, 800);
  run_.resetLevel();
}

}  // namespace scenes::game
