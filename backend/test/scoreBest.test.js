'use strict';
// The leaderboard read from the kept best rows gives back exactly what reading every run gave, on a seeded
// table of its own; and the kept rows end the same whatever order the runs arrive in.
const test = require('node:test');
const assert = require('node:assert/strict');
const { referenceBoard, isolatedDatabase, seedRuns } = require('./scoreBoardReference');

// Parse's global is only needed for a missing session, which these calls never have.
global.Parse = global.Parse || { Error: class extends Error {} };

let isolated;
test.before(async () => {
  isolated = await isolatedDatabase();
});
test.after(async () => {
  if (isolated) await isolated.drop();
});

const keptRows = async (db) =>
  (await db.query('SELECT user_id, level, score_id, score, created_at FROM game.score_best ORDER BY user_id, level')).rows;

test('every player\'s download equals the one read from every run, ties, ranks and the unranked included', async () => {
  const { db } = isolated;
  const { downloadHighScores3 } = require('../cloud/scores');
  const { rebuildBest } = require('../cloud/scoreBest');
  await seedRuns(db, { players: 600, runs: 6000, seed: 7 });
  await rebuildBest(db);
  let unranked = 0, rankedBelowTop = 0, compared = 0;
  const users = ['nobody'];
  for (let i = 0; i < 600; i += 7) users.push(`u${i}`);
  for (const id of users) {
    const request = { user: { id } };
    const expected = await referenceBoard(db, id);
    const got = await downloadHighScores3(request);
    assert.deepEqual(got, expected, `board of ${id}`);
    for (const r of got.filter((row) => row.userid === id)) {
      if (r.rank === undefined) unranked++;
      else if (r.rank > 10) rankedBelowTop++;
    }
    compared++;
  }
  // The seed must reach every case, or the comparison proves less than it says.
  assert.ok(unranked > 0 && rankedBelowTop > 0, `unranked ${unranked}, ranked below the top ${rankedBelowTop}`);
  const ties = await db.query(
    `SELECT count(*) AS n FROM (SELECT level, score FROM game.score_best GROUP BY level, score HAVING count(*) > 1) t`,
  );
  assert.ok(Number(ties.rows[0].n) > 0);
  assert.equal(compared, users.length);
});

test('runs recorded one by one in any order keep the same best rows as a rebuild from all of them', async () => {
  const { db } = isolated;
  const { recordBest, rebuildBest } = require('../cloud/scoreBest');
  const rebuilt = await keptRows(db);
  assert.ok(rebuilt.length > 0);
  const { rows } = await db.query('SELECT id FROM game.score');
  // A fixed shuffle, so a failure repeats.
  let state = 12345;
  const next = () => (state = (state * 1103515245 + 12345) % 2147483648);
  const ids = rows.map((r) => r.id);
  for (let i = ids.length - 1; i > 0; i--) {
    const j = next() % (i + 1);
    [ids[i], ids[j]] = [ids[j], ids[i]];
  }
  await db.query('DELETE FROM game.score_best');
  for (let i = 0; i < ids.length; i += 50) await Promise.all(ids.slice(i, i + 50).map((id) => db.transaction((c) => recordBest(c, id))));
  assert.deepEqual(await keptRows(db), rebuilt);
  // Recording a run again changes nothing.
  await db.transaction((c) => recordBest(c, ids[0]));
  await rebuildBest(db);
  assert.deepEqual(await keptRows(db), rebuilt);
});
