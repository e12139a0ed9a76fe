'use strict';
// An honest device's offline backlog, played by the game's rules, syncs exactly with every bound in place:
// many runs on the levels, purchases of every kind, unlocks and claims, uploaded all at once in any order
// and twice over (overlapping passes), the claims before the runs that earn them.
const test = require('node:test');
const assert = require('node:assert/strict');
const { call, ok, succeeded, newPlayer } = require('./support');
const ids = require('../config/achievements.json');

const prices = { shuriken: [1000, 20], mitsutama: [1000, 5], katana: [10000, 1], suitBrowneShadow: [2000, 1], suitZaradGi: [10000, 1], revivePower: [500, 1], revivePower2: [1000, 1], revivePower5: [8000, 1] };
const levelPrices = { 2: 50, 3: 100, 4: 200, 5: 400 };

// A backlog as the device would hold it, with its own ledger of what the backend must end with.
function backlog(device) {
  const records = [];
  const ledger = { gold: 0, items: {}, best: {} };
  const add = (item, n) => { ledger.items[item] = (ledger.items[item] || 0) + n; };
  let purchaseId = 0;
  const buy = (itemId) => {
    const [price, amount] = prices[itemId];
    records.push(['uploadProductPurchase', { cost: price, localid: ++purchaseId, deviceID: device, itemId }]);
    ledger.gold -= price;
    add(itemId, amount);
  };
  for (const itemId of ['shuriken', 'shuriken', 'mitsutama', 'katana', 'suitBrowneShadow', 'suitZaradGi', 'revivePower', 'revivePower2', 'revivePower5']) buy(itemId);
  for (const level of [2, 3, 4, 5]) {
    records.push(['unlockLevel3', { level, cost: 1000 }]);
    ledger.gold -= levelPrices[level];
  }
  let best = 0;
  let most = 0;
  for (let i = 1; i <= 50; i++) {
    // Levels 1 to 4: the leaderboard tests keep level 5 to themselves.
    const level = 1 + (i % 4);
    // Runs of 100 to 1300 steps, kobans at the rate of the densest chunks (about 0.17 a step).
    const steps = 100 + ((i * 337) % 1200);
    const kobans = Math.floor(steps * 0.17);
    const score = steps + 50 * kobans;
    // Shurikens thrown, and on the ruins a few picked up; shields used.
    const rangedDelta = level === 2 ? 2 : -1;
    const yangDelta = i % 12 === 0 ? -1 : 0;
    records.push(['levelCompleted2', {
      level: String(level), score: String(score), gold: kobans, shuriken: 0, localid: i, username: 'honest', deviceID: device,
      rangedType: 'shuriken', rangedDelta: String(rangedDelta), meleeType: '', meleeDelta: '0', yangType: 'mitsutama', yangDelta: String(yangDelta),
      yingType: '', yingDelta: '0', armourType: i % 2 ? 'suitZaradGi' : 'suitNormal', armourDelta: '0',
    }]);
    ledger.gold += kobans;
    add('shuriken', rangedDelta);
    add('mitsutama', yangDelta);
    ledger.best[level] = Math.max(ledger.best[level] || 0, score);
    best = Math.max(best, score);
    most = Math.max(most, kobans);
  }
  // The device claims what its runs earned (it counted more than 30 hornets on the ruins).
  const earned = ['FirstSteps', 'KirvoGraduate', 'Hoarder', 'PestControl'];
  assert.ok(best > 10000 && best <= 60000 && most > 100);
  records.unshift(['unlockAchievement', { unlockedAchievements: earned.map((n) => ids[n].id) }]);
  ledger.gold += earned.reduce((sum, n) => sum + ids[n].reward, 0);
  ledger.achievements = earned.map((n) => ids[n].id).sort();
  return { records, ledger };
}

function shuffled(list, seed) {
  const out = [...list];
  for (let i = out.length - 1; i > 0; i--) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    const j = seed % (i + 1);
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

test('an honest offline backlog syncs exactly, uploaded at once, in any order, twice over', async () => {
  const p = await newPlayer();
  const { records, ledger } = backlog('honest-device');
  const passes = [...records, ...shuffled(records, 7)];
  const replies = await Promise.all(passes.map(([name, params]) => call(name, params, p.token)));
  for (const r of replies) assert.ok(succeeded(r.body), JSON.stringify(r.body));
  // Every run and purchase is confirmed under its own local id.
  for (const [i, [name, params]] of passes.entries()) if (params.localid !== undefined) assert.equal(replies[i].body.result.localId, params.localid, name);

  assert.equal(await ok('getMyGold', { dummy: 'dummy' }, p.token), ledger.gold);
  const mine = await ok('downloadMyItems', { myItems: {} }, p.token);
  for (const [item, n] of Object.entries(ledger.items)) assert.equal(mine[item], n, item);
  for (const level of [2, 3, 4, 5]) assert.equal(mine[`Level${level}Unlocked`], true);
  assert.deepEqual((await ok('downloadAchievements', { dummy: 'dummy' }, p.token)).achievements.sort(), ledger.achievements);
  const rows = (await ok('downloadHighScores3', { dummy: 'dummy' }, p.token)).filter((r) => r.userid === p.id);
  assert.deepEqual(Object.fromEntries(rows.map((r) => [r.level, r.score])), ledger.best);
});
