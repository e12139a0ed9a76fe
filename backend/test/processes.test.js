'use strict';
// Two more game servers on the one database, as a load balancer would have them: every once-only rule
// holds when the copies of one record reach different processes at once, since the database decides.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const { call, ok, succeeded, newPlayer, sign, serverWith } = require('./support');
const ids = require('../config/achievements.json');
const devKeys = require('../config/dev-keys.json');

test('records sent to three server processes at once are each credited once', async (t) => {
  const keys = { QUORVEL_STORE_PUBLIC_KEY: devKeys.store.publicKey, QUORVEL_GAME_SERVICES_PUBLIC_KEY: devKeys.gameServices.publicKey };
  const others = await Promise.all([serverWith(t, keys), serverWith(t, keys)]);
  const servers = [async (name, params, token) => {
    const r = await call(name, params, token);
    return { status: r.status, ...r.body };
  }, ...others];
  // Each record 30 times, spread over the three processes.
  const everywhere = async (name, params, token) => {
    const replies = await Promise.all(Array.from({ length: 30 }, (_, i) => servers[i % 3](name, params, token)));
    for (const r of replies) assert.ok(succeeded(r), `${name}: ${JSON.stringify(r)}`);
    return replies;
  };
  const p = await newPlayer();
  const gold = () => ok('getMyGold', { dummy: 'dummy' }, p.token);
  const items = () => ok('downloadMyItems', { myItems: {} }, p.token);

  await t.test('a run', async () => {
    const replies = await everywhere('levelCompleted2', { level: '2', score: '12000', gold: 200, shuriken: 0, localid: 1, username: 'x', deviceID: 'lb' }, p.token);
    assert.equal(new Set(replies.map((r) => r.result.objectId)).size, 1);
    assert.equal(await gold(), 200);
  });
  await t.test('a purchase', async () => {
    await everywhere('uploadProductPurchase', { cost: 1000, localid: 1, deviceID: 'lb', itemId: 'shuriken' }, p.token);
    assert.equal(await gold(), 200 - 1000);
    assert.equal((await items()).shuriken, 20);
  });
  await t.test('a one-off item bought on several devices', async () => {
    const replies = await Promise.all(Array.from({ length: 30 }, (_, i) => servers[i % 3]('uploadProductPurchase', { cost: 10000, localid: 1, deviceID: `lb-${i}`, itemId: 'katana' }, p.token)));
    for (const r of replies) assert.ok(succeeded(r));
    assert.equal(await gold(), 200 - 1000 - 10000);
    assert.equal((await items()).katana, 1);
  });
  await t.test('a level', async () => {
    await everywhere('unlockLevel3', { level: 3, cost: 1000 }, p.token);
    assert.equal(await gold(), 200 - 1000 - 10000 - 100);
  });
  await t.test('an achievement', async () => {
    await everywhere('unlockAchievement', { unlockedAchievements: [ids.KirvoGraduate.id, ids.Hoarder.id] }, p.token);
    assert.equal(await gold(), 200 - 1000 - 10000 - 100 + 300 + 200);
  });
  await t.test('a store receipt', async () => {
    const product = 'com.example.quorvel.koban_3000';
    const identifier = `desktop.${crypto.randomBytes(8).toString('hex')}`;
    const receipt = JSON.stringify({ store: 'desktop', productId: product, transactionId: identifier });
    await everywhere('buyGoldGoogle', { productIdentifier: product, receipt, signature: sign('store', receipt), identifier }, p.token);
    assert.equal(await gold(), 200 - 1000 - 10000 - 100 + 300 + 200 + 3000);
  });
  await t.test('the steps of an account', async () => {
    const q = await newPlayer();
    // Twelve runs of 9000 steps over three processes: six fit into the allowance.
    const replies = await Promise.all(Array.from({ length: 12 }, (_, i) => servers[i % 3]('levelCompleted2', { level: '1', score: '9050', gold: 1, shuriken: 0, localid: i + 1, username: 'x', deviceID: 'lb' }, q.token)));
    for (const r of replies) assert.ok(succeeded(r));
    assert.equal(await ok('getMyGold', { dummy: 'dummy' }, q.token), 6);
  });
});
