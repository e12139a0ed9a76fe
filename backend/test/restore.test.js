'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { call, ok, succeeded, uniqueName, newPlayer, sign, strangerKey } = require('./support');

// Both platforms work alike: a link from the signed-in account, a restore from the player id alone.
const platforms = [
  { field: 'GPGSID', register: 'registerGPGSToUserAccount', restore: 'getUserAccountFromGPGS' },
  { field: 'GCID', register: 'registerGCToUserAccount', restore: 'getUserAccountFromGC' },
];

const proofs = [
  { what: 'no proof', proof: () => undefined },
  { what: 'an empty proof', proof: () => '' },
  { what: 'a proof that is not base64', proof: () => '!!not base64!!' },
  { what: 'a signature by another key', proof: (id) => sign('gameServices', id, strangerKey()) },
  { what: 'a signature of another player id', proof: (id) => sign('gameServices', `${id}x`) },
  { what: 'a truncated signature', proof: (id) => sign('gameServices', id).slice(0, 40) },
];

for (const p of platforms) {
  test(`${p.restore} hands out a working session for a linked player and gives back balance and levels`, async () => {
    const owner = await newPlayer();
    const playerId = uniqueName('g');
    await ok(p.register, { [p.field]: playerId, proof: sign('gameServices', playerId) }, owner.token);
    // Something to restore: a level bought and a run's kobans.
    await ok('levelCompleted2', { level: '1', score: '5000', gold: 60, shuriken: 0, localid: 1, username: owner.username, deviceID: 'old-device' }, owner.token);
    await ok('unlockLevel3', { level: 3, cost: 1000 }, owner.token);

    const r = await ok(p.restore, { [p.field]: playerId, proof: sign('gameServices', playerId) });
    assert.equal(r.objectId, owner.id);
    assert.equal(r.username, owner.username);
    assert.equal(r.gold, 60 - 100);
    assert.deepEqual(
      [r.Level2Unlocked, r.Level3Unlocked, r.Level4Unlocked, r.Level5Unlocked, r.Level6Unlocked, r.Level7Unlocked],
      [false, true, false, false, false, false],
    );
    assert.notEqual(r.sessionToken, owner.token);
    assert.equal(await ok('getMyGold', { dummy: 'dummy' }, r.sessionToken), -40);
    // The old device's session still works: a restore does not sign anyone out.
    assert.equal(await ok('getMyGold', { dummy: 'dummy' }, owner.token), -40);
  });

  test(`${p.restore} refuses a player id without a valid proof, also when the player is linked`, async (t) => {
    const owner = await newPlayer();
    const playerId = uniqueName('g');
    await ok(p.register, { [p.field]: playerId, proof: sign('gameServices', playerId) }, owner.token);
    for (const c of proofs) {
      await t.test(c.what, async () => {
        const { body } = await call(p.restore, { [p.field]: playerId, proof: c.proof(playerId) });
        assert.equal(succeeded(body), false);
        assert.equal(body.result, undefined);
        assert.equal(body.error, 'The game-services player could not be verified.');
      });
    }
  });

  test(`${p.restore} refuses a verified player that no account is linked to`, async () => {
    const playerId = uniqueName('g');
    const { body } = await call(p.restore, { [p.field]: playerId, proof: sign('gameServices', playerId) });
    assert.deepEqual(body, { code: 101, error: 'No account is linked to this game-services player.' });
  });

  test(`${p.register} needs a session and a valid proof, and never moves a link to another account`, async (t) => {
    const owner = await newPlayer();
    const other = await newPlayer();
    const playerId = uniqueName('g');
    const proof = sign('gameServices', playerId);

    assert.equal(succeeded((await call(p.register, { [p.field]: playerId, proof })).body), false, 'without a session');
    for (const c of proofs) {
      await t.test(c.what, async () => {
        const { body } = await call(p.register, { [p.field]: playerId, proof: c.proof(playerId) }, owner.token);
        assert.equal(succeeded(body), false);
      });
    }
    await ok(p.register, { [p.field]: playerId, proof }, owner.token);
    await ok(p.register, { [p.field]: playerId, proof }, owner.token); // linking again is fine
    const { body } = await call(p.register, { [p.field]: playerId, proof }, other.token);
    assert.deepEqual(body, { code: 137, error: 'This game-services player is already linked to another account.' });
    assert.equal((await ok(p.restore, { [p.field]: playerId, proof })).objectId, owner.id);
  });
}

test('the two platforms keep separate links: a player id linked on one does not restore through the other', async () => {
  const owner = await newPlayer();
  const playerId = uniqueName('g');
  await ok('registerGPGSToUserAccount', { GPGSID: playerId, proof: sign('gameServices', playerId) }, owner.token);
  const { body } = await call('getUserAccountFromGC', { GCID: playerId, proof: sign('gameServices', playerId) });
  assert.equal(succeeded(body), false);
});
