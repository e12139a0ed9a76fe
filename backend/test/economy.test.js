'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { call, ok, succeeded, newPlayer, uniqueName } = require('./support');

const gold = (p) => ok('getMyGold', { dummy: 'dummy' }, p.token);
const items = (p) => ok('downloadMyItems', { myItems: {} }, p.token);

// A levelCompleted2 record as the client sends it: level and score as text, loadout as text.
function run(overrides = {}) {
  return {
    level: '1', score: '3000', gold: 20, shuriken: 0, localid: 1, username: 'whoever', deviceID: 'device-a',
    rangedType: 'shuriken', rangedDelta: '0', meleeType: '', meleeDelta: '0', yangType: 'mitsutama', yangDelta: '0',
    yingType: '', yingDelta: '0', armourType: 'suitNormal', armourDelta: '0',
    ...overrides,
  };
}
const purchase = (overrides = {}) => ({ cost: 1000, localid: 1, deviceID: 'device-a', itemId: 'shuriken', ...overrides });

test('a run credits its kobans and its weapon and power changes, and answers with its local id', async () => {
  const p = await newPlayer();
  await ok('uploadProductPurchase', purchase({ localid: 1, itemId: 'shuriken' }), p.token); // 20 shurikens
  await ok('uploadProductPurchase', purchase({ localid: 2, itemId: 'mitsutama' }), p.token); // 5 shields
  const r = await ok('levelCompleted2', run({ localid: 7, gold: 30, rangedDelta: '-3', yangDelta: '-2' }), p.token);
  assert.match(r.objectId, /^[A-Za-z0-9]{10}$/);
  assert.equal(r.localId, 7);
  assert.equal(await gold(p), 30 - 2000);
  const mine = await items(p);
  assert.equal(mine.shuriken, 17);
  assert.equal(mine.mitsutama, 3);
});

test('a run whose record is malformed or impossible is refused with a sentence, and credits nothing', async (t) => {
  const p = await newPlayer();
  const cases = [
    { what: 'level as a number', record: run({ level: 1 }) },
    { what: 'level 0', record: run({ level: '0' }) },
    { what: 'level 8', record: run({ level: '8' }) },
    { what: 'score with a fraction', record: run({ score: '3000.5' }) },
    { what: 'score with an exponent', record: run({ score: '3e3' }) },
    { what: 'negative score', record: run({ score: '-1' }) },
    { what: 'score as a number', record: run({ score: 3000 }) },
    { what: 'gold as text', record: run({ gold: '20' }) },
    { what: 'negative gold', record: run({ gold: -5 }) },
    { what: 'no device id', record: run({ deviceID: undefined }) },
    { what: 'a local id with a fraction', record: run({ localid: 1.5 }) },
    { what: 'an unknown weapon', record: run({ rangedType: 'laser' }) },
    { what: 'a delta that is no number', record: run({ rangedDelta: 'lots' }) },
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      const { body } = await call('levelCompleted2', c.record, p.token);
      assert.equal(succeeded(body), false);
      assert.match(body.error, /^[A-Z].*\.$/);
    });
  }
  assert.equal(await gold(p), 0);
});

test('an honest run without the loadout fields (an old row) is taken; a score of exactly fifty per koban too', async () => {
  const p = await newPlayer();
  const record = run({ score: '1000', gold: 20 });
  for (const f of ['rangedType', 'rangedDelta', 'meleeType', 'meleeDelta', 'yangType', 'yangDelta', 'yingType', 'yingDelta', 'armourType', 'armourDelta']) delete record[f];
  await ok('levelCompleted2', record, p.token);
  assert.equal(await gold(p), 20);
});

test('purchases are priced by the server: the cost the client sends is only recorded', async (t) => {
  const cases = [
    { itemId: 'shuriken', cost: 1, price: 1000, amount: 20 },
    { itemId: 'mitsutama', cost: 0, price: 1000, amount: 5 },
    { itemId: 'katana', cost: 1, price: 10000, amount: 1 },
    { itemId: 'suitBrowneShadow', cost: 2000, price: 2000, amount: 1 },
    { itemId: 'suitZaradGi', cost: 99999, price: 10000, amount: 1 },
    { itemId: 'revivePower', cost: 500, price: 500, amount: 1 },
    { itemId: 'revivePower5', cost: 1, price: 8000, amount: 1 },
  ];
  for (const c of cases) {
    await t.test(c.itemId, async () => {
      const p = await newPlayer();
      const r = await ok('uploadProductPurchase', purchase({ itemId: c.itemId, cost: c.cost, localid: 3 }), p.token);
      assert.equal(r.localId, 3);
      assert.equal(await gold(p), -c.price);
      assert.equal((await items(p))[c.itemId], c.amount);
    });
  }
});

test('items that are not for sale, and malformed purchases, are refused', async (t) => {
  const p = await newPlayer();
  const cases = [
    { what: 'the default suit', record: purchase({ itemId: 'suitNormal' }) },
    { what: 'a coming-soon item', record: purchase({ itemId: 'bombs' }) },
    { what: 'an item shown nowhere', record: purchase({ itemId: 'dragonWings' }) },
    { what: 'an unknown item', record: purchase({ itemId: 'toString' }) },
    { what: 'no cost', record: purchase({ cost: undefined }) },
    { what: 'local id as text', record: purchase({ localid: '1' }) },
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      assert.equal(succeeded((await call('uploadProductPurchase', c.record, p.token)).body), false);
    });
  }
  assert.equal(await gold(p), 0);
});

test('levels cost their own price, whatever the client says, and only once', async (t) => {
  const cases = [
    { level: 2, price: 50 },
    { level: 3, price: 100 },
    { level: 4, price: 200 },
    { level: 5, price: 400 },
  ];
  for (const c of cases) {
    await t.test(`level ${c.level}`, async () => {
      const p = await newPlayer();
      await ok('unlockLevel3', { level: c.level, cost: 1000 }, p.token);
      await ok('unlockLevel3', { level: c.level, cost: 1000 }, p.token);
      assert.equal(await gold(p), -c.price);
      const mine = await items(p);
      for (let n = 2; n <= 7; n++) assert.equal(mine[`Level${n}Unlocked`], n === c.level, `Level${n}Unlocked`);
    });
  }
  await t.test('level 1 is open already and costs nothing', async () => {
    const p = await newPlayer();
    await ok('unlockLevel3', { level: 1, cost: 1000 }, p.token);
    assert.equal(await gold(p), 0);
  });
  await t.test('levels 6 and 7 and malformed levels are refused', async () => {
    const p = await newPlayer();
    for (const level of [6, 7, 0, 8, '3', 2.5]) {
      assert.equal(succeeded((await call('unlockLevel3', { level, cost: 1000 }, p.token)).body), false, String(level));
    }
    assert.equal(await gold(p), 0);
  });
});

test('achievement rewards come from the server and are credited once per achievement', async () => {
  const p = await newPlayer();
  const ids = require('../config/achievements.json');
  // 20000 steps and 801 kobans: a score above 60000 and more than 100 kobans.
  await ok('levelCompleted2', run({ score: '60050', gold: 801 }), p.token);
  await ok('unlockAchievement', { unlockedAchievements: [] }, p.token);
  await ok('unlockAchievement', { unlockedAchievements: [ids.FirstSteps.id, ids.ExpertKirvo.id] }, p.token);
  await ok('unlockAchievement', { unlockedAchievements: [ids.FirstSteps.id, ids.Hoarder.id, 'NotOneOfOurs123456'] }, p.token);
  assert.equal(await gold(p), 801 + 100 + 1000 + 200);
  const { achievements } = await ok('downloadAchievements', { dummy: 'dummy' }, p.token);
  assert.deepEqual(achievements.sort(), [ids.FirstSteps.id, ids.ExpertKirvo.id, ids.Hoarder.id].sort());
  for (const bad of [undefined, 'tIn38tH21qEOvC1apK', [7], {}]) {
    assert.equal(succeeded((await call('unlockAchievement', { unlockedAchievements: bad }, p.token)).body), false, JSON.stringify(bad));
  }
});

test('the balance may go below zero: a revive bought with a run\'s kobans arrives before the run', async () => {
  const p = await newPlayer();
  await ok('uploadProductPurchase', purchase({ itemId: 'revivePower', localid: 1 }), p.token);
  assert.equal(await gold(p), -500);
  await ok('levelCompleted2', run({ score: '40000', gold: 700, localid: 1 }), p.token);
  assert.equal(await gold(p), 200);
});

test('downloadMyItems gives all 21 item keys as numbers and the six level flags as booleans, nothing else', async () => {
  const p = await newPlayer();
  await ok('levelCompleted2', run({ rangedDelta: '-5' }), p.token); // below zero on the server, 0 to the client
  const mine = await ok('downloadMyItems', { myItems: { shuriken: 999, katana: 1 } }, p.token);
  const keys = ['suitNormal', 'suitBrowneShadow', 'suitZaradGi', 'suitTreeSpirit', 'revivePower', 'revivePower2', 'revivePower3',
    'revivePower4', 'revivePower5', 'lightnessBeing', 'dragonSpirit', 'hannyaGaze', 'mitsutama', 'dragonWings', 'killerGoblin',
    'shuriken', 'bombs', 'katana', 'smokeBombs', 'sikleChain', 'throwingKnife'];
  const flags = [2, 3, 4, 5, 6, 7].map((n) => `Level${n}Unlocked`);
  assert.deepEqual(Object.keys(mine).sort(), [...keys, ...flags].sort());
  for (const k of keys) assert.equal(mine[k], k === 'suitNormal' ? 1 : 0, k); // the client's own counts are not taken
  for (const f of flags) assert.equal(mine[f], false, f);
  assert.equal(succeeded((await call('downloadMyItems', { myItems: [1, 2] }, p.token)).body), false);
});

test('each player has their own records: the same device and local id from another account is another record', async () => {
  const a = await newPlayer();
  const b = await newPlayer();
  const record = run({ deviceID: 'shared-device', localid: 1, gold: 10 });
  const ra = await ok('levelCompleted2', record, a.token);
  const rb = await ok('levelCompleted2', { ...record, gold: 40 }, b.token);
  assert.notEqual(ra.objectId, rb.objectId);
  assert.equal(await gold(a), 10);
  assert.equal(await gold(b), 40);
  await ok('uploadProductPurchase', purchase({ deviceID: 'shared-device' }), b.token);
  assert.equal(await gold(a), 10);
  assert.equal(await gold(b), 40 - 1000);
});

test('records with a new local id or from another device are new records', async () => {
  const p = await newPlayer();
  await ok('levelCompleted2', run({ localid: 1, gold: 10 }), p.token);
  await ok('levelCompleted2', run({ localid: 2, gold: 10 }), p.token);
  await ok('levelCompleted2', run({ localid: 1, gold: 10, deviceID: 'device-b' }), p.token);
  assert.equal(await gold(p), 30);
});

// Overlapping synchronisation passes send the same record several times before any reply comes back.
test('the same upload fired 20 times at once is credited once, and every reply is the same', async (t) => {
  const ids = require('../config/achievements.json');
  const cases = [
    { name: 'levelCompleted2', params: run({ localid: 5, gold: 25, rangedDelta: '4' }), gold: 25, item: ['shuriken', 4] },
    { name: 'uploadProductPurchase', params: purchase({ localid: 5, itemId: 'mitsutama' }), gold: -1000, item: ['mitsutama', 5] },
    { name: 'unlockLevel3', params: { level: 4, cost: 1000 }, gold: -200, item: ['Level4Unlocked', true] },
    // A ruins run of 20000 steps earns both.
    { name: 'unlockAchievement', params: { unlockedAchievements: [ids.KirvoGraduate.id, ids.PestControl.id] }, gold: 500, earnedBy: run({ level: '2', score: '20000', gold: 0, localid: 1 }) },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const p = await newPlayer();
      if (c.earnedBy) await ok('levelCompleted2', c.earnedBy, p.token);
      const replies = await Promise.all(Array.from({ length: 20 }, () => call(c.name, c.params, p.token)));
      for (const r of replies) {
        assert.equal(r.status, 200, JSON.stringify(r.body));
        assert.deepEqual(r.body, replies[0].body);
      }
      assert.equal(await gold(p), c.gold);
      if (c.item) assert.equal((await items(p))[c.item[0]], c.item[1]);
      // A later repeat still answers as the first did.
      assert.deepEqual((await call(c.name, c.params, p.token)).body, replies[0].body);
    });
  }
});

test('overlapping achievement lists sent at once credit each reward once', async () => {
  const ids = require('../config/achievements.json');
  const p = await newPlayer();
  await ok('levelCompleted2', run({ score: '20000', gold: 101 }), p.token);
  const lists = [[ids.FirstSteps.id, ids.KirvoGraduate.id], [ids.KirvoGraduate.id], [ids.KirvoGraduate.id, ids.FirstSteps.id, ids.Hoarder.id], [ids.Hoarder.id]];
  const replies = await Promise.all(Array.from({ length: 24 }, (_, i) => call('unlockAchievement', { unlockedAchievements: lists[i % lists.length] }, p.token)));
  for (const r of replies) assert.equal(r.status, 200, JSON.stringify(r.body));
  assert.equal(await gold(p), 101 + 100 + 300 + 200);
});

test('a record sent again with other numbers answers as the first did and changes nothing', async () => {
  const p = await newPlayer();
  const first = await ok('levelCompleted2', run({ localid: 9, gold: 10 }), p.token);
  const again = await ok('levelCompleted2', run({ localid: 9, gold: 50, score: '90000' }), p.token);
  assert.deepEqual(again, first);
  assert.equal(await gold(p), 10);
  const bought = await ok('uploadProductPurchase', purchase({ localid: 9, itemId: 'shuriken' }), p.token);
  assert.deepEqual(await ok('uploadProductPurchase', purchase({ localid: 9, itemId: 'katana' }), p.token), bought);
  assert.equal(await gold(p), 10 - 1000);
  assert.equal((await items(p)).katana, 0);
});

test('push registrations need a session and a whole-number time-zone offset', async () => {
  const p = await newPlayer();
  for (const name of ['registerAndroidDevice', 'registerIOSDevice']) {
    const deviceToken = uniqueName('tok');
    await ok(name, { deviceToken, timezone: 32400 }, p.token);
    await ok(name, { deviceToken, timezone: -18000 }, p.token);
    for (const bad of [{ deviceToken, timezone: '3600' }, { deviceToken, timezone: 1.5 }, { deviceToken, timezone: 90000 }, { timezone: 0 }, { deviceToken: '', timezone: 0 }]) {
      assert.equal(succeeded((await call(name, bad, p.token)).body), false, JSON.stringify(bad));
    }
    assert.equal(succeeded((await call(name, { deviceToken, timezone: 0 })).body), false, 'without a session');
  }
});

test('an item held once is bought once: a second purchase is confirmed but charges and adds nothing', async (t) => {
  for (const itemId of ['katana', 'suitBrowneShadow', 'suitZaradGi']) {
    await t.test(itemId, async () => {
      const p = await newPlayer();
      const price = { katana: 10000, suitBrowneShadow: 2000, suitZaradGi: 10000 }[itemId];
      await ok('uploadProductPurchase', purchase({ localid: 1, itemId }), p.token);
      const again = await ok('uploadProductPurchase', purchase({ localid: 2, itemId }), p.token);
      assert.equal(again.localId, 2);
      // Ten more at once from other devices, as several server processes would take them.
      const replies = await Promise.all(Array.from({ length: 10 }, (_, i) => call('uploadProductPurchase', purchase({ localid: 1, deviceID: `other-${i}`, itemId }), p.token)));
      for (const r of replies) assert.ok(succeeded(r.body), JSON.stringify(r.body));
      assert.equal(await gold(p), -price);
      assert.equal((await items(p))[itemId], 1);
    });
  }
  await t.test('the first purchases of one-off items sent at once are each charged once', async () => {
    const p = await newPlayer();
    const replies = await Promise.all(Array.from({ length: 10 }, (_, i) => call('uploadProductPurchase', purchase({ localid: i + 1, itemId: 'katana' }), p.token)));
    for (const r of replies) assert.ok(succeeded(r.body));
    assert.equal(await gold(p), -10000);
    assert.equal((await items(p)).katana, 1);
  });
  await t.test('items that are used up are bought as often as the player likes', async () => {
    const p = await newPlayer();
    for (let i = 1; i <= 3; i++) await ok('uploadProductPurchase', purchase({ localid: i, itemId: 'revivePower' }), p.token);
    assert.equal(await gold(p), -1500);
    assert.equal((await items(p)).revivePower, 3);
  });
});
