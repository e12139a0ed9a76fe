/*
 * Lets the player equip and buy items for three slots before a run. create() builds the slots and
 * passes the stored keys through select(), which draws an item and writes its key back to local
 * storage. A tap on a slot opens a strip of cards; a card leads either to select() or to buy(),
 * which turns to the bank when the gold falls short. play() reads the loadout from storage again,
 * so storage and not a member is its one record. leaving_ halts the turning and further window
 * openings once an exit has begun, and alive_ lets late callbacks find out that the popup is gone.
 */
#include "UI/kirvoLevelPopup.h"
#include "UI/popupParts.h"

#include <cstdio>

#include "UI/global.h"
#include "UI/popupFrame.h"
#include "UI/screens.h"
#include "engine/core/Engine.h"
#include "scenes/registry.h"
#include "engine/display/DialogParts.h"
#include "globals.h"
#include "scripts/audioController.h"
#include "scripts/highScoresStorage.h"
#include "scripts/localStorage.h"
#include "scripts/localStorageSecure.h"
#include "scripts/products.h"
#include "scripts/spriteSheetController.h"
#include "scripts/user.h"
#include "shared.h"

namespace UI {

namespace {

namespace store = scripts::localStorage;
namespace products = scripts::products;

constexpr engine::Color kLight{1, 0.93f, 0.75f, 1};
constexpr double kWindowX = 512, kWindowY = 400;

struct SlotSpec {
  const char* key;
  const char* base;
  const char* empty;  // null: the slot is never empty
  double x, y, size;
  const std::array<std::string_view, 4>* items;
};
// The order must match the Slot enum (power, garb, weapon): a Slot value is cast to an index into
// both this table and slots_.
const SlotSpec kSlots[] = {
    {Loadout::power, "qz_screen8_KirvoChangingRoom_ItemSelectionBase_POWERS",
     "qz_screen8_KirvoChangingRoom_ItemSelectionBase_POWERS_Empty", 232, 420, 278, &products::kPowers},
    {Loadout::garb, "qz_screen8_KirvoChangingRoom_ItemSelectionBase_GARB", nullptr, 512, 385, 337,
     &products::kGarbs},
    {Loadout::weapon, "qz_screen8_KirvoChangingRoom_ItemSelectionBase_WEAPONS",
     "qz_screen8_KirvoChangingRoom_ItemSelectionBase_WEAPONS_Empty", 792, 420, 278, &products::kWeapons},
};

// A stored value that isn't a string counts as absent, so callers have a single case to handle.
std::optional<std::string> storedKey(const char* key) {
  const auto v = store::read(key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::shared_ptr<engine::Text> lightText(engine::Group& into, const std::string& s, const std::string& font,
                                        double size, double x, double y, const char* name) {
  return newLabel(into, s, x, y, {.font = font, .size = size, .color = kLight}, name);
}

void playSelected() {
  auto* audio = shared().audioController.get();
  if (!audio) return;
  const auto it = audio->sounds.find(scripts::SoundKeys.Blacksmith_ItemSelected);
  audio->play(it != audio->sounds.end() ? it->second : nullptr, scripts::PlayOptions(scripts::AudioChannel.pickups));
}

}  // namespace

void KirvoLevelPopup::create(engine::SceneEvent& event) {
  if (const auto* p = event.paramsAs<LevelPopupParams>()) params_ = p->gameParameters;
  auto& sheets = *shared().spriteSheetController;
  sheets.loadBothSpriteSheets("PlayScreen");
  sheets.loadBothSpriteSheets("Products");
  sheets.loadBothSpriteSheets("Shop");
  auto& view = event.view;

  newDimLayer(view, "popupDim");
  // Everything but the dim layer shrinks to the band of a wide screen; top and bottom are then the band's
  // edges in the room's own units.
  auto roomGroup = engine::newGroup(&view);
  roomGroup->name = "changingRoom";
  room_ = roomGroup.get();
  const double scale = fitToBand(*room_, kRoomHeight);
  // Dividing by the scale undoes the shrinking around y 384. With a scale of 0.8 and a
  // G_displayTop of 64, top is 384 - 320 / 0.8 = -16 in the room's units, which then lands on 64
  // on the stage.
  const double top = 384 - (384 - G_displayTop) / scale, bottom = 384 + (G_displayBottom - 384) / scale;
  auto& room = *room_;

  for (std::size_t i = 0; i < 3; ++i) {
    const auto& spec = kSlots[i];
    auto& slot = slots_[i];
    slot.x = spec.x;
    slot.y = spec.y;
    slot.size = spec.size;
    slot.base = sheetImage(room, "PlayScreen", "RGBA8888", spec.base, spec.size, spec.size, spec.x, spec.y);
    if (spec.empty) {
      slot.empty = sheetImage(room, "PlayScreen", "RGBA8888", spec.empty, spec.size, spec.size, spec.x, spec.y);
      if (slot.empty) slot.empty->isVisible = false;
    }
    // A slot whose base picture is missing can't be tapped, and turn() passes over it.
    if (slot.base) {
      slot.base->addTapListener([this, i](engine::TapEvent&) {
        openWindow(static_cast<Slot>(i));
        return true;
      });
    }
  }
  // Inserted after the turning bases, so the frame lies over them.
  sheetImage(room, "PlayScreen", "RGBA8888", "qz_screen8_KirvoChangingRoom_POP-UP_2SlotItems", 967, 558, 512, 400);

  const auto name = storedKey(store::Keys.user.data());
  auto who = lightText(room, name.value_or(""), G_fontKirvo, 34, 95, top + 70, "changingRoomName");
  who->anchorX = 0;

  balance_ = std::make_unique<KobanBalanceLabel>(
      room, KobanBalanceLabel::Options{.x = 880, .y = top + 70, .fontSize = 32, .beforeBank = [this] {
                                         // Going to the bank from the balance label counts as
                                         // leaving too, which stops turn() and keeps windows and
                                         // Play from starting anything more.
                                         leaving_ = true;
                                       }});
  balance_->refresh();
  std::weak_ptr<bool> alive = alive_;
  // The balance already shown above is the local one; this refreshes it when the sync calls back.
  // The callback may come after the popup has been destroyed, so it checks alive before it touches
  // any member.
  scripts::highScoresStorage::trySyncScores([this, alive] {
    if (alive.lock()) balance_->refresh();
  });

  // These groups must exist before the select calls below, since select() returns at once for a
  // slot without one. Made after the frame, they show the items on top of it.
  for (auto& s : slots_) {
    s.shown = engine::newGroup(&room);
    s.shown->name = "changingRoomSlotItem";
  }
  selectPower(storedKey(Loadout::power));
  selectSuit(storedKey(Loadout::garb));
  selectWeapon(storedKey(Loadout::weapon));

  // The button hangs on the band's lower edge, not on a fixed height, and so does Play.
  auto map = sheetImage(room, "Main", "RGBA8888", "qz_PopUp_GoToMap_Icon", 83, 83, 512, bottom - 60);
  if (map) {
    map->addTapListener([this](engine::TapEvent&) {
      leaving_ = true;
      manager().hideOverlay(engine::SceneEffect::fade, kPopupCloseMs);
      return true;
    });
    G_makeButtonTouchable(map, room);
  }
  newTextButton(room, 840, bottom - 60, shared().texts[154], "changingRoomPlay", [this] { play(); });

  performWithDelay(kTurnEveryMs, [this] { turn(); }, 0);
}

void KirvoLevelPopup::destroy(engine::SceneEvent&) {
  auto& sheets = *shared().spriteSheetController;
  sheets.unloadBothSpriteSheets("PlayScreen");
  sheets.unloadBothSpriteSheets("Products");
}

// The weapon base leads and the others take its angle plus a fixed offset, so all turn at the same
// speed without drifting apart. At 0.2 degrees every 50 ms that is 4 degrees a second, or a full
// turn in 90 seconds. Without a weapon base nothing turns.
void KirvoLevelPopup::turn() {
  if (leaving_) return;
  auto& weapon = slots_[static_cast<std::size_t>(Slot::weapon)];
  if (!weapon.base) return;
  weapon.base->rotation += kWeaponTurnDegrees;
  // The empty picture follows even while hidden, so swapping it in or out shows no jump in the
  // angle.
  if (weapon.empty) weapon.empty->rotation = weapon.base->rotation;
  for (auto [slot, offset] : {std::pair{Slot::garb, kGarbOffsetDegrees}, std::pair{Slot::power, kPowerOffsetDegrees}}) {
    auto& s = slots_[static_cast<std::size_t>(slot)];
    if (!s.base) continue;
    s.base->rotation = weapon.base->rotation + offset;
    if (s.empty) s.empty->rotation = s.base->rotation;
  }
}

void KirvoLevelPopup::selectPower(const std::optional<std::string>& itemKey) { select(Slot::power, itemKey); }
void KirvoLevelPopup::selectSuit(const std::optional<std::string>& itemKey) { select(Slot::garb, itemKey); }
void KirvoLevelPopup::selectWeapon(const std::optional<std::string>& itemKey) { select(Slot::weapon, itemKey); }

// Clears the slot's group and draws it anew, so it can be called again for the same slot, as it is
// after each choice of a card.
void KirvoLevelPopup::select(Slot which, const std::optional<std::string>& itemKey) {
  auto& s = slots_[static_cast<std::size_t>(which)];
  const auto& spec = kSlots[static_cast<std::size_t>(which)];
  if (!s.shown) return;
  while (s.shown->numChildren() > 0) s.shown->child(0)->removeSelf();

  const bool garb = which == Slot::garb;
  std::optional<std::string> key = itemKey;
  if (garb && !key) key = "suitNormal";
  const auto* item = key ? products::item(*key) : nullptr;
  const int count = key ? scripts::localStorageSecure::read(*key) : 0;
  // Past this test *key is always set: the garb has its default, and for the other slots a found
  // item implies a key. The garb skips the count, so a suit is shown and stored even at count 0.
  if (!garb && (!item || count == 0)) {
    if (s.empty) s.empty->isVisible = true;
  } else {
    store::write(spec.key, *key);
    if (s.empty) s.empty->isVisible = false;
    if (auto img = products::getImageChangingRoomBright(*key)) {
      img->name = "changingRoomItem_" + *key;
      img->x = s.x;
      img->y = s.y;
      s.shown->insert(img);
    }
    // Only a garb can get here without a product entry; it then shows its key as the name.
    const std::string shownName = item ? item->name : *key;
    if (garb) {
      // The garb's name stands below its slot, at 385 + 168.5 + 5 = 558.5. The smaller slots carry
      // theirs inside: the name at 420 - 139 + 40 = 321 and the count at 420 + 139 - 40 = 519.
      lightText(*s.shown, shownName, G_font, 24, s.x, s.y + s.size / 2 + 5, "changingRoomItemName");
    } else {
      lightText(*s.shown, shownName, G_font, 24, s.x, s.y - s.size / 2 + 40, "changingRoomItemName");
      // Items marked infinite show no count, since it would tell the player nothing.
      if (!item->infinite.value_or(false)) {
        lightText(*s.shown, "x " + std::to_string(count), G_font, 24, s.x, s.y + s.size / 2 - 40,
                  "changingRoomItemCount");
      }
    }
  }
  if (window_) window_->toFront();
}

void KirvoLevelPopup::openWindow(Slot which) {
  if (leaving_) return;
  // One window at a time: cards_ and strip_ belong to the slot opened last.
  closeWindow();
  window_ = engine::newGroup(room_);
  window_->name = "changingRoomWindow";
  // Unseen but still hit-testable, this layer covers the 1024 by 768 stage area and swallows
  // input, so taps beside the window don't reach the slots behind it.
  auto layer = engine::newRect(window_.get(), 512, 384, 1024, 768);
  layer->name = "changingRoomWindowLayer";
  layer->isVisible = false;
  layer->isHitTestable = true;
  engine::swallowInput(*layer);
  sheetImage(*window_, "PlayScreen", "RGBA8888", "qz_screen8_KirvoChangingRoom_POP-UP_ShopWindow_Frame", 868, 458,
             kWindowX, kWindowY);
  // A 60 by 60 square flush with the frame's top right corner: half the frame is 434 by 229, so
  // the centre is at (916, 201).
  auto closeArea = engine::newRect(window_.get(), kWindowX + 434 - 30, kWindowY - 229 + 30, 60, 60);
  closeArea->name = "changingRoomWindowClose";
  closeArea->isVisible = false;
  closeArea->isHitTestable = true;
  closeArea->addTapListener([this](engine::TapEvent&) {
    closeWindow();
    return true;
  });

  engine::widget::ScrollViewOptions so;
  so.x = kWindowX;
  so.y = kWindowY + 10;
  so.width = 816;
  so.height = 368;
  // Wider than the 816 in view, so the strip scrolls sideways. Cards stand 239 apart from 125 on,
  // which puts the fourth at 842, partly out of view at first.
  so.scrollWidth = 1300;
  so.scrollHeight = 368;
  so.verticalScrollDisabled = true;
  so.isBounceEnabled = false;
  strip_ = engine::widget::newScrollView(window_.get(), so);
  strip_->name = "changingRoomStrip";

  const auto& items = *kSlots[static_cast<std::size_t>(which)].items;
  std::weak_ptr<bool> alive = alive_;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto* item = products::item(items[i]);
    if (!item) continue;
    cards_.push_back(std::make_unique<ItemCard>(
        strip_->content(), 125 + 239.0 * static_cast<double>(i), 184, *item,
        scripts::SoundKeys.Blacksmith_ItemSelected,
        [this, alive, which](const std::string& key) {
          if (!alive.lock()) return;
          // Equipping comes first, while the card that supplied the key still exists;
          // closeWindow() destroys all the cards.
          select(which, key);
          closeWindow();
        },
        [this, alive, i](const std::string& key, int price) {
          if (!alive.lock()) return;
          lastCard_ = i;
          buy(key, price);
        }));
  }
}

// Also works with no window open, as openWindow() relies on. The cards go before the strip whose
// content they were built on, and clearing lastCard_ keeps a purchase reply from marking a card
// that is gone.
void KirvoLevelPopup::closeWindow() {
  cards_.clear();
  lastCard_.reset();
  if (window_) window_->removeSelf();
  window_.reset();
  strip_.reset();
}

void KirvoLevelPopup::buy(const std::string& itemKey, int price) {
  if (purchaseInProgress_) return;  // the first purchase has not called back yet
  // A price equal to the gold is still covered: with 500 gold, an item at 500 is bought and one at
  // 501 leads to the bank.
  if (price > scripts::user::readGold()) {
    toBank();
    return;
  }
  // Set before the call, so that a reply arriving before buyItem() returns isn't overwritten by a
  // late true.
  purchaseInProgress_ = true;
  std::weak_ptr<bool> alive = alive_;
  const bool started = scripts::user::buyItem(itemKey, [this, alive](const scripts::user::BuyItemReply&) {
    if (!alive.lock()) return;
    purchaseInProgress_ = false;
    playSelected();
    balance_->refresh();
    if (lastCard_ && *lastCard_ < cards_.size()) cards_[*lastCard_]->markPurchased();
  });
  if (!started) {
    // No reply is waited for in this case, so the flag is cleared here; left set, it would block
    // every later purchase in this popup.
    purchaseInProgress_ = false;
    std::fprintf(stderr, "quorvel: %s is not for sale\n", itemKey.c_str());
  }
}

void KirvoLevelPopup::toBank() {
  leaving_ = true;
  engine::GotoOptions o;
  o.params = ShopSceneParams{.gotoBank = true};
  // If the scene change is refused the popup stays in use, so leaving_ is taken back and the slots
  // answer again.
  if (!goTo(scenes::kShop, std::move(o))) leaving_ = false;
}

void KirvoLevelPopup::play() {
  if (leaving_) return;
  leaving_ = true;
  // A copy, so params_ keeps what the opener passed and a refused start can be tried again from
  // the same values.
  gameParameters p = params_;
  // A key missing from storage goes to the run as an empty string.
  p.rangedWeapon = storedKey(Loadout::weapon).value_or("");
  p.yangWeapon = storedKey(Loadout::power).value_or("");
  p.suit = storedKey(Loadout::garb).value_or("");
  // Stored keys go as they are: the run reads the counts itself.
  engine::GotoOptions o;
  o.params = p;
  if (!goTo(scenes::kGame, std::move(o))) leaving_ = false;
}

}  // namespace UI
