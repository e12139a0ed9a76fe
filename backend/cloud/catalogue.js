'use strict';
// The server's own price lists. Whatever a client says an item, a level or a pack costs is only recorded:
// every balance change is computed from these tables.

const achievementConfig = require('../config/achievements.json');

// Item key -> price in kobans and units added by one purchase. `sellable` marks what a player can buy;
// items that are coming soon or shown nowhere cannot be bought.
const items = Object.freeze({
  suitNormal: { price: 1000, amount: 1, sellable: false },
  suitBrowneShadow: { price: 2000, amount: 1, sellable: true },
  suitZaradGi: { price: 10000, amount: 1, sellable: true },
  suitTreeSpirit: { price: 5000, amount: 1, sellable: false },
  revivePower: { price: 500, amount: 1, sellable: true },
  revivePower2: { price: 1000, amount: 1, sellable: true },
  revivePower3: { price: 2000, amount: 1, sellable: true },
  revivePower4: { price: 4000, amount: 1, sellable: true },
  revivePower5: { price: 8000, amount: 1, sellable: true },
  lightnessBeing: { price: 3000, amount: 1, sellable: false },
  dragonSpirit: { price: 6000, amount: 1, sellable: false },
  hannyaGaze: { price: 700, amount: 3, sellable: false },
  mitsutama: { price: 1000, amount: 5, sellable: true },
  dragonWings: { price: 10000, amount: 1, sellable: false },
  killerGoblin: { price: 10000, amount: 1, sellable: false },
  shuriken: { price: 1000, amount: 20, sellable: true },
  bombs: { price: 2000, amount: 8, sellable: false },
  katana: { price: 10000, amount: 1, sellable: true },
  smokeBombs: { price: 2000, amount: 5, sellable: false },
  sikleChain: { price: 20000, amount: 1, sellable: false },
  throwingKnife: { price: 5000, amount: 10, sellable: false },
});

const itemKeys = Object.freeze(Object.keys(items));

// The default suit is always owned; the client reports it as 1 whatever it stores.
const alwaysOwned = Object.freeze({ suitNormal: 1 });

// Level -> unlock price. Level 1 is open from the start; 6 and 7 are not built yet and cannot be bought.
const levelPrices = Object.freeze({ 1: 0, 2: 50, 3: 100, 4: 200, 5: 400 });
const lockableLevels = Object.freeze([2, 3, 4, 5, 6, 7]);
const playableLevels = Object.freeze({ min: 1, max: 7 });

// Achievement identifier -> { name, reward }.
const achievements = Object.freeze(
  Object.fromEntries(Object.entries(achievementConfig).map(([name, a]) => [a.id, Object.freeze({ name, reward: a.reward })])),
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

function packAmount(productIdentifier) {
  const dot = productIdentifier.lastIndexOf('.');
  if (dot <= 0) return undefined;
  return Object.hasOwn(kobanPacks, productIdentifier.slice(dot + 1)) ? kobanPacks[productIdentifier.slice(dot + 1)] : undefined;
}

module.exports = { items, itemKeys, alwaysOwned, levelPrices, lockableLevels, playableLevels, achievements, packAmount };
