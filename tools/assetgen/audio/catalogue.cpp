/*
 * Holds the table that pairs each output path with the function that renders its sound. The first
 * call to catalogue() builds the list, and later calls return the same one, so a caller can keep
 * the reference. Rendering waits until someone calls a row's function pointer. One-shots come from
 * effects and music from tracks; the hornet buzz is the one effect marked as a loop.
 */
#include "tools/assetgen/audio/catalogue.h"

#include "tools/assetgen/audio/effects.h"
#include "tools/assetgen/audio/tracks.h"

namespace assetgen::audio {

const std::vector<Recipe>& catalogue() {
  // Fields follow Recipe's order: path, loops, render. The path's ending decides mp3(), so
  // changing ".wav" to ".mp3" also changes how the file is produced. Set loops to true just for
  // renders whose end meets their start.
  static const std::vector<Recipe> all = {
      {"audio/wav/Bank_ItemSelected.wav", false, effects::bankItemSelected},
      {"audio/wav/Temple_ItemSelected.wav", false, effects::templeItemSelected},
      {"audio/wav/Start_321_Ajime.wav", false, effects::countdown321},
      {"audio/mp3/Blacksmith_ItemSelected.mp3", false, effects::blacksmithItemSelected},
      {"audio/wav/Kirvo_Jump.wav", false, effects::jump},
      {"audio/wav/Power_Mitsutama_ActivatePower.wav", false, effects::shieldUp},
      {"audio/wav/Power_Mitsutama_DeactivatePower.wav", false, effects::shieldDown},
      {"audio/wav/Achievement_Notification.wav", false, effects::achievement},
      {"audio/wav/Kirvo_Somersault.wav", false, effects::somersault},
      {"audio/mp3/GameOver_FuneralBells_Sound.mp3", false, effects::funeralBells},
      {"audio/mp3/Level3_FallingRocks.mp3", false, effects::fallingRocks},
      {"audio/wav/Katana_extract_and_hit.wav", false, effects::katana},
      {"audio/wav/ItemCollected_Koban.wav", false, effects::koban},
      {"audio/mp3/ItemCollected_Weapon.mp3", false, effects::weaponPickUp},
      {"audio/wav/Enemies_Osuzumebachi_buzz.wav", true, effects::hornetBuzz},
      {"audio/wav/Enemies_Osuzumebachi_die.wav", false, effects::hornetDie},
      {"audio/wav/GameButtons.wav", false, effects::button},
      {"audio/mp3/Temple_Backloop.mp3", true, tracks::temple},
      {"audio/mp3/GameOver_SoundTrack.mp3", true, tracks::gameOver},
      {"audio/mp3/Kirvo_Run.mp3", true, tracks::run},
      {"audio/mp3/Kirvo_Memories.mp3", true, tracks::memories},
      {"audio/mp3/Bank_BackLoop.mp3", true, tracks::bank},
      {"audio/mp3/Blacksmith_BackLoop.mp3", true, tracks::blacksmith},
      {"audio/mp3/Market_BackLoop.mp3", true, tracks::market},
  };
  return all;
}

}  // namespace assetgen::audio
