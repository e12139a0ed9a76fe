'use strict';
// Runs are bounded by the game's own rules: a run no game can produce is confirmed (so the device marks it
// uploaded) but credits nothing, changes no item, stays off the leaderboards and is logged.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const { call, ok, succeeded, newPlayer } = require('./support');

const gold = (p) => ok('getMyGold', { dummy: 'dummy' }, p.token);
const items = (p) => ok('downloadMyItems', { myItems: {} }, p.token);
const boardRows = async (p) => (await ok('downloadHighScores3', { dummy: 'dummy' }, p.token)).filter((r) => r.userid === p.id);

function run(overrides = {}) {
  return {
    level: '1', score: '3000', gold: 20, shuriken: 0, localid: 1, username: 'whoever', deviceID: 'bounds',
    rangedType: 'shuriken', rangedDelta: '0', meleeType: '', meleeDelta: '0', yangType: 'mitsutama', yangDelta: '0',
    yingType: '', yingDelta: '0', armourType: 'suitNormal', armourDelta: '0',
    ...overrides,
  };
}

// What the device holds before the run: a pack of shurikens, shields and a suit, so a change shows.
async function stockedPlayer() {
  const p = await newPlayer();
  await ok('uploadProductPurchase', { cost: 1000, localid: 1, deviceID: 'shop', itemId: 'shuriken' }, p.token);
  await ok('uploadProductPurchase', { cost: 1000, localid: 2, deviceID: 'shop', itemId: 'mitsutama' }, p.token);
  return p;
}

test('a run beyond the game\'s bounds is confirmed but credits nothing, changes no item and is not ranked', async (t) => {
  const cases = [
    { what: 'a score of 999,999,999,999,999 with 19,999,999,999,999 kobans', record: run({ score: '999999999999999', gold: 19999999999999 }) },
    { what: 'more kobans than the score allows', record: run({ score: '999', gold: 20 }) },
    { what: '1200 kobans in a score of 60000 (no steps)', record: run({ score: '60000', gold: 1200 }) },
    { what: 'more kobans than the chunks place in its steps', record: run({ score: '51000', gold: 1000 }) },
    { what: 'level 6', record: run({ level: '6' }) },
    { what: 'level 7', record: run({ level: '7' }) },
    { what: 'a katana gained', record: run({ rangedType: 'katana', rangedDelta: '1' }) },
    { what: 'a katana used up', record: run({ rangedType: 'katana', rangedDelta: '-1' }) },
    { what: 'a sickle chain gained', record: run({ rangedType: 'sikleChain', rangedDelta: '1' }) },
    { what: 'a million shields', record: run({ yangDelta: '1000000' }) },
    { what: 'one shield gained', record: run({ yangDelta: '1' }) },
    { what: 'dragon wings in the power slot', record: run({ yangType: 'dragonWings', yangDelta: '-1' }) },
    { what: 'a power in the ranged slot', record: run({ rangedType: 'mitsutama', rangedDelta: '-1' }) },
    { what: 'a weapon in the power slot', record: run({ yangType: 'shuriken', yangDelta: '-1' }) },
    { what: 'a weapon as the garb', record: run({ armourType: 'katana' }) },
    { what: 'a premium suit gained', record: run({ armourType: 'suitZaradGi', armourDelta: '1' }) },
    { what: 'a melee change', record: run({ meleeType: 'katana', meleeDelta: '1' }) },
    { what: 'a ying change', record: run({ yingType: 'revivePower5', yingDelta: '1' }) },
    { what: 'more shurikens picked up than its steps allow', record: run({ rangedDelta: '500' }) },
    { what: 'a fifth revive in the ranged slot', record: run({ rangedType: 'revivePower5', rangedDelta: '1' }) },
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      const p = await stockedPlayer();
      const before = await items(p);
      const balance = await gold(p);
      const { status, body } = await call('levelCompleted2', c.record, p.token);
      assert.equal(status, 200, JSON.stringify(body));
      assert.ok(succeeded(body));
      assert.equal(body.result.localId, 1);
      assert.match(body.result.objectId, /^[A-Za-z0-9]{10}$/);
      // A repeat answers as the first did.
      assert.deepEqual((await call('levelCompleted2', c.record, p.token)).body, body);
      assert.equal(await gold(p), balance);
      assert.deepEqual(await items(p), before);
      assert.deepEqual(await boardRows(p), []);
    });
  }
  await t.test('the server logs each', () => {
    const log = fs.readFileSync(process.env.QUORVEL_BACKEND_LOG, 'utf8');
    assert.match(log, /levelCompleted2: run bounds\/1 of user \w+ credited nothing: 19999999999999 kobans in/);
    assert.match(log, /credited nothing: level 6 cannot be played/);
  });
});

test('100 invented runs of score 60000 with 1200 kobans give nothing', async () => {
  const p = await newPlayer();
  const replies = await Promise.all(
    Array.from({ length: 100 }, (_, i) => call('levelCompleted2', run({ score: '60000', gold: 1200, localid: i + 1 }), p.token)),
  );
  for (const r of replies) assert.ok(succeeded(r.body), JSON.stringify(r.body));
  assert.equal(await gold(p), 0);
});

test('runs at the edge of what the game can produce are credited in full', async (t) => {
  const cases = [
    // Twice the densest chunks at the fastest scroll: 0.34 kobans a step.
    { what: 'kobans at twice the densest rate', record: run({ score: String(10000 + 50 * 3400), gold: 3400 }), gold: 3400 },
    { what: 'a burst of kobans in a short run', record: run({ score: String(20 + 50 * 35), gold: 35 }), gold: 35 },
    { what: 'exactly fifty per koban, no steps but the allowance', record: run({ score: '1000', gold: 20 }), gold: 20 },
    { what: 'shurikens picked up on the ruins', record: run({ level: '2', score: '2000', gold: 0, rangedDelta: '12' }), gold: 0, item: ['shuriken', 20 + 12] },
    { what: 'shurikens thrown and shields used', record: run({ rangedDelta: '-19', yangDelta: '-5' }), gold: 20, item: ['mitsutama', 0] },
    { what: 'a suit and the katana worn', record: run({ rangedType: 'katana', armourType: 'suitZaradGi', yangType: '' }), gold: 20 },
    { what: 'nothing equipped', record: run({ rangedType: '', yangType: '', armourType: '' }), gold: 20 },
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      const p = await stockedPlayer();
      await ok('levelCompleted2', c.record, p.token);
      assert.equal(await gold(p), c.gold - 2000);
      if (c.item) assert.equal((await items(p))[c.item[0]], c.item[1]);
      assert.equal((await boardRows(p)).length, 1);
    });
  }
});

test('an account cannot claim more steps than real time since its creation allows, plus the allowance', async () => {
  const p = await newPlayer();
  // 30 minutes at 30 steps a second is 54000 steps; a fresh account has used almost none of its real time.
  await ok('levelCompleted2', run({ score: '50000', gold: 0, localid: 1 }), p.token);
  await ok('levelCompleted2', run({ score: '15000', gold: 100, localid: 2 }), p.token);
  assert.equal(await gold(p), 0);
  const rows = await boardRows(p);
  assert.deepEqual(rows.map((r) => r.score), [50000]);
  // Small runs still fit.
  await ok('levelCompleted2', run({ score: '1000', gold: 10, localid: 3 }), p.token);
  assert.equal(await gold(p), 10);
  const log = fs.readFileSync(process.env.QUORVEL_BACKEND_LOG, 'utf8');
  assert.match(log, new RegExp(`run bounds/2 of user ${p.id} credited nothing: 10000 more steps than the account's age allows`));
});

test('parallel runs of one account cannot overrun its steps between them', async () => {
  const p = await newPlayer();
  // Ten runs of 9000 steps at once: six fit into 54000, the others must not.
  const replies = await Promise.all(Array.from({ length: 10 }, (_, i) => call('levelCompleted2', run({ score: String(9000 + 50), gold: 1, localid: i + 1 }), p.token)));
  for (const r of replies) assert.ok(succeeded(r.body));
  assert.equal(await gold(p), 6);
});

test('malformed values are still refused with a sentence', async () => {
  const p = await newPlayer();
  for (const record of [run({ level: '8' }), run({ rangedDelta: '1000001' }), run({ yangType: 'laser' })]) {
    const { body } = await call('levelCompleted2', record, p.token);
    assert.equal(succeeded(body), false);
    assert.match(body.error, /^[A-Z].*\.$/);
  }
});
