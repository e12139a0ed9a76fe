'use strict';
// An achievement's reward is credited once the player's runs on the server meet its rule, whichever of the
// claim and the run arrives first, and only once.
const test = require('node:test');
const assert = require('node:assert/strict');
const { call, ok, succeeded, newPlayer } = require('./support');
const ids = require('../config/achievements.json');

const gold = (p) => ok('getMyGold', { dummy: 'dummy' }, p.token);
const claim = (p, names) => ok('unlockAchievement', { unlockedAchievements: names.map((n) => ids[n].id) }, p.token);
const all = Object.keys(ids);
let nextLocalId = 1;
const run = (p, { level = 1, score, gold: kobans = 0 }) =>
  ok('levelCompleted2', { level: String(level), score: String(score), gold: kobans, shuriken: 0, localid: nextLocalId++, username: p.username, deviceID: 'ach' }, p.token);

test('claiming all five on a fresh account credits nothing, yet each is kept as claimed', async () => {
  const p = await newPlayer();
  await claim(p, all);
  assert.equal(await gold(p), 0);
  const { achievements } = await ok('downloadAchievements', { dummy: 'dummy' }, p.token);
  assert.deepEqual(achievements.sort(), all.map((n) => ids[n].id).sort());
});

test('each rule is met by the runs, strictly above its figure', async (t) => {
  const cases = [
    { name: 'FirstSteps', short: { score: 1000 }, enough: { score: 1001 } },
    { name: 'KirvoGraduate', short: { score: 10000 }, enough: { score: 10001 } },
    { name: 'ExpertKirvo', short: { score: 60000, gold: 801 }, enough: { score: 60001, gold: 801 } },
    { name: 'Hoarder', short: { score: 6000, gold: 100 }, enough: { score: 6000, gold: 101 } },
    // Hornets come only on the ruins, once the score passes 1000: these runs could not have held 31.
    { name: 'PestControl', short: { level: 1, score: 20000 }, enough: { level: 2, score: 5000 } },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const p = await newPlayer();
      await claim(p, [c.name]);
      await run(p, c.short);
      const afterShort = await gold(p);
      assert.equal(afterShort, c.short.gold ?? 0, 'a run short of the rule credits only its kobans');
      await run(p, c.enough);
      assert.equal(await gold(p), afterShort + (c.enough.gold ?? 0) + ids[c.name].reward);
    });
  }
  await t.test('PestControl adds the hornets of all runs', async () => {
    const p = await newPlayer();
    await claim(p, ['PestControl']);
    // 51 steps each: two such runs could not have held 31 hornets, three could.
    await run(p, { level: 2, score: 1001, gold: 19 });
    await run(p, { level: 2, score: 1001, gold: 19 });
    assert.equal(await gold(p), 38);
    await run(p, { level: 2, score: 1001, gold: 19 });
    assert.equal(await gold(p), 57 + ids.PestControl.reward);
  });
});

test('a run that arrives before its claim earns the reward when the claim comes, once', async () => {
  const p = await newPlayer();
  await run(p, { level: 2, score: 70000, gold: 900 });
  await claim(p, all);
  await claim(p, all);
  await run(p, { level: 2, score: 20000, gold: 0 });
  const rewards = all.reduce((sum, n) => sum + ids[n].reward, 0);
  assert.equal(await gold(p), 900 + rewards);
});

test('a run beyond the bounds earns nothing', async () => {
  const p = await newPlayer();
  await claim(p, all);
  await run(p, { level: 2, score: 60000, gold: 1200 });
  await run(p, { level: 6, score: 70000 });
  assert.equal(await gold(p), 0);
});

// The claim and the run racing each other, on as many connections (and server processes) as there are.
test('claims and the runs that earn them sent all at once credit each reward exactly once', async () => {
  const players = await Promise.all(Array.from({ length: 12 }, () => newPlayer()));
  const rewards = all.reduce((sum, n) => sum + ids[n].reward, 0);
  await Promise.all(
    players.map(async (p) => {
      const calls = [];
      for (let i = 0; i < 4; i++) {
        calls.push(call('unlockAchievement', { unlockedAchievements: all.map((n) => ids[n].id) }, p.token));
        const [score, kobans] = i === 0 ? ['61000', 600] : ['2000', 20];
        calls.push(call('levelCompleted2', { level: '2', score, gold: kobans, shuriken: 0, localid: i + 1, username: p.username, deviceID: 'race' }, p.token));
      }
      for (const r of await Promise.all(calls)) assert.ok(succeeded(r.body), JSON.stringify(r.body));
    }),
  );
  for (const p of players) assert.equal(await gold(p), 600 + 3 * 20 + rewards);
});
