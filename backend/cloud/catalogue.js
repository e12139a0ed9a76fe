'use strict';
// The server's own price lists. Whatever a client says an item, a level or a pack costs is only recorded:
// every balance change is computed from these tables.

const achievementConfig = require('../config/achievements.json');

// Item key -> price in kobans and units added by one purchase. `sellable` marks what a player can buy;
// items that are coming soon or shown nowhere cannot be bought. `kind` is the loadout slot an item goes
// in (ranged weapon, power, garb); `oneOff` items are held once and never used up, so a second purchase
// buys nothing.
const items = Object.freeze({
  suitNormal: { price: 1000, amount: 1, sellable: false, kind: 'garb', oneOff: true },
  suitBrowneShadow: { price: 2000, amount: 1, sellable: true, kind: 'garb', oneOff: true },
  suitZaradGi: { price: 10000, amount: 1, sellable: true, kind: 'garb', oneOff: true },
  suitTreeSpirit: { price: 5000, amount: 1, sellable: false, kind: 'garb', oneOff: true },
  revivePower: { price: 500, amount: 1, sellable: true },
  revivePower2: { price: 1000, amount: 1, sellable: true },
  revivePower3: { price: 2000, amount: 1, sellable: true },
  revivePower4: { price: 4000, amount: 1, sellable: true },
  revivePower5: { price: 8000, amount: 1, sellable: true },
  lightnessBeing: { price: 3000, amount: 1, sellable: false, kind: 'power' },
  dragonSpirit: { price: 6000, amount: 1, sellable: false, kind: 'power' },
  hannyaGaze: { price: 700, amount: 3, sellable: false, kind: 'power' },
  mitsutama: { price: 1000, amount: 5, sellable: true, kind: 'power' },
  dragonWings: { price: 10000, amount: 1, sellable: false },
  killerGoblin: { price: 10000, amount: 1, sellable: false },
  shuriken: { price: 1000, amount: 20, sellable: true, kind: 'ranged' },
  bombs: { price: 2000, amount: 8, sellable: false, kind: 'ranged' },
  katana: { price: 10000, amount: 1, sellable: true, kind: 'ranged', oneOff: true },
  smokeBombs: { price: 2000, amount: 5, sellable: false, kind: 'ranged' },
  sikleChain: { price: 20000, amount: 1, sellable: false, kind: 'ranged', oneOff: true },
  throwingKnife: { price: 5000, amount: 10, sellable: false, kind: 'ranged' },
});

const itemKeys = Object.freeze(Object.keys(items));

// The default suit is always owned; the client reports it as 1 whatever it stores.
const alwaysOwned = Object.freeze({ suitNormal: 1 });

// Level -> unlock price. Level 1 is open from the start; 6 and 7 are not built yet and cannot be bought.
const levelPrices = Object.freeze({ 1: 0, 2: 50, 3: 100, 4: 200, 5: 400 });
const lockableLevels = Object.freeze([2, 3, 4, 5, 6, 7]);
// The levels a request may name, and those that can really be played.
const levelNumbers = Object.freeze({ min: 1, max: 7 });
const playableLevels = Object.freeze({ min: 1, max: 5 });

// What the player's runs on the server must show for each achievement (strictly more than the figure):
// the best score of any run, the most kobans of one run, or the hornets that all runs could have held.
const achievementRules = Object.freeze({
  FirstSteps: { measure: 'bestScore', above: 1000 },
  KirvoGraduate: { measure: 'bestScore', above: 10000 },
  ExpertKirvo: { measure: 'bestScore', above: 60000 },
  Hoarder: { measure: 'mostKobans', above: 100 },
  PestControl: { measure: 'hornets', above: 30 },
});

// Achievement identifier -> { name, reward, rule }.
const achievements = Object.freeze(
  Object.fromEntries(
    Object.entries(achievementConfig).map(([name, a]) => {
      if (!Object.hasOwn(achievementRules, name)) throw new Error(`the achievement ${name} has no rule`);
      return [a.id, Object.freeze({ name, reward: a.reward, rule: achievementRules[name] })];
    }),
  ),
);

// Koban packs, by the part of the store's product id after its last dot.
const kobanPacks = Object.freeze({
  koban_1000: 1000,
  koban_3000: 3000,
  koban_10000: 10000,
  koban_20000: 20000,
  koban_50000: 50000,
  koban_200000: 200000,
});

// The game's package id, which every koban pack's product id starts with (QUORVEL_PACKAGE_ID).
function packageId() {
  const id = process.env.QUORVEL_PACKAGE_ID;
  return typeof id === 'string' && /^[A-Za-z][A-Za-z0-9_]*(\.[A-Za-z][A-Za-z0-9_]*)+$/.test(id) ? id : undefined;
}

// The kobans of the pack, or undefined for a product id that is not the package's id, a dot and a pack.
function packAmount(productIdentifier) {
  const pkg = packageId();
  if (!pkg || !productIdentifier.startsWith(`${pkg}.`)) return undefined;
  const pack = productIdentifier.slice(pkg.length + 1);
  return Object.hasOwn(kobanPacks, pack) ? kobanPacks[pack] : undefined;
}

const itemOfKind = (key, kind) => Object.hasOwn(items, key) && items[key].kind === kind;

module.exports = {
  items, itemKeys, itemOfKind, alwaysOwned, levelPrices, lockableLevels, levelNumbers, playableLevels, achievements, packageId, packAmount,
};
