'use strict';
// Server settings shared by the start-up and the cloud code.

// The client never renews or drops its session and keeps no password, so a session that expired would
// lock the player out for good: sessions last ten years.
const sessionLengthSeconds = 10 * 365 * 24 * 3600;

// A setting from the environment: a number not below zero, or the default when unset.
function numberSetting(name, fallback) {
  const raw = process.env[name];
  if (raw === undefined || raw === '') return fallback;
  const value = Number(raw);
  if (!Number.isFinite(value) || value < 0) throw new Error(`${name} must be a number not below zero, not "${raw}"`);
  return value;
}

// What an honest run can hold, from the game's own rules and set well above them, so that no honest run
// ever meets a bound. A step is one frame of the run at 30 frames a second; the score grows by one per step
// and by 50 per koban.
//
// Kobans: the densest chunks place 5 kobans per 750 pixels (bamboo) or 7 per 1100 (mountain), and the
// world scrolls at most 30 pixels a step, which gives about 0.17 kobans a step; the allowance covers the
// chunk being run through when the run ends. Shuriken pickups: at most one per ruin chunk of at least 800
// pixels, about 0.03 a step. Hornets (ruins only, once the score passes 1000): at most one per chunk, plus
// one for the chunk built at once after the start and after each of at most five revives.
function runBounds() {
  return {
    kobansPerStep: numberSetting('QUORVEL_RUN_KOBANS_PER_STEP', 0.5),
    kobansAllowance: numberSetting('QUORVEL_RUN_KOBANS_ALLOWANCE', 30),
    pickupsPerStep: numberSetting('QUORVEL_RUN_PICKUPS_PER_STEP', 0.1),
    pickupsAllowance: numberSetting('QUORVEL_RUN_PICKUPS_ALLOWANCE', 5),
    hornetsPerStep: numberSetting('QUORVEL_RUN_HORNETS_PER_STEP', 0.1),
    hornetsAllowance: numberSetting('QUORVEL_RUN_HORNETS_ALLOWANCE', 6),
    // All of an account's runs together: no more steps than real time since the account was made allows at
    // the fastest step rate, plus this much play (30 minutes), for clocks and the first runs.
    stepsPerSecond: numberSetting('QUORVEL_RUN_STEPS_PER_SECOND', 30),
    playAllowanceSeconds: numberSetting('QUORVEL_RUN_PLAY_ALLOWANCE_SECONDS', 1800),
  };
}

module.exports = { sessionLengthSeconds, numberSetting, runBounds };
