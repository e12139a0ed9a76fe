'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { call, succeeded, newPlayer } = require('./support');

// Every function but account creation and the two restores acts only for a signed-in player.
const needSession = {
  registerGPGSToUserAccount: { GPGSID: 'g1', proof: '' },
  registerGCToUserAccount: { GCID: 'g1', proof: '' },
  registerAndroidDevice: { deviceToken: 't', timezone: 0 },
  registerIOSDevice: { deviceToken: 't', timezone: 0 },
  levelCompleted2: { level: '1', score: '100', gold: 0, shuriken: 0, localid: 1, username: 'x', deviceID: 'd' },
  uploadProductPurchase: { cost: 1000, localid: 1, deviceID: 'd', itemId: 'shuriken' },
  unlockLevel3: { level: 2, cost: 1000 },
  unlockAchievement: { unlockedAchievements: [] },
  downloadAchievements: { dummy: 'dummy' },
  downloadHighScores3: { dummy: 'dummy' },
  downloadMyItems: { myItems: {} },
  getMyGold: { dummy: 'dummy' },
  buyGoldGoogle: { productIdentifier: 'a.koban_1000', receipt: '{}', signature: '', identifier: 'x' },
};

test('without a session every player function is refused with a sentence', async (t) => {
  for (const [name, params] of Object.entries(needSession)) {
    await t.test(name, async () => {
      const { status, body } = await call(name, params);
      assert.equal(status, 400);
      assert.deepEqual(body, { code: 206, error: 'Please sign in first.' });
    });
  }
});

test('a signed-in player\'s reads and writes never reach another player', async () => {
  const a = await newPlayer();
  const b = await newPlayer();
  await call('levelCompleted2', { ...needSession.levelCompleted2, score: '5000', gold: 77 }, a.token);
  await call('unlockLevel3', { level: 2, cost: 1000 }, a.token);
  // Fields naming another user are ignored: the player is the session's.
  await call('levelCompleted2', { ...needSession.levelCompleted2, score: '5000', gold: 5, userId: a.id, objectId: a.id }, b.token);
  assert.deepEqual((await call('getMyGold', { dummy: 'dummy', userId: a.id }, b.token)).body, { result: 5 });
  assert.deepEqual((await call('getMyGold', { dummy: 'dummy' }, a.token)).body, { result: 77 - 50 });
  const items = (await call('downloadMyItems', { myItems: {} }, b.token)).body.result;
  assert.equal(items.Level2Unlocked, false);
});

test('unknown functions are failures to the client', async () => {
  const { body } = await call('giveMeGold', { amount: 1000000 });
  assert.equal(succeeded(body), false);
});

test('a request body far beyond any honest one is turned away before it is read', async () => {
  let status;
  try {
    ({ status } = await call('CreateUser2', { username: 'big', password: 'x'.repeat(1024 * 1024) }));
  } catch (e) {
    // The server may answer and close while the body is still on its way: the upload then breaks off.
    assert.match(String(e.cause && e.cause.code), /ECONNRESET|EPIPE|UND_ERR_SOCKET/, String(e.cause || e));
    return;
  }
  assert.equal(status, 413);
});
