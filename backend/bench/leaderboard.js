'use strict';
// Time of downloadHighScores3 on a table of 100k and then 1M stored runs, against the query that read every
// run, in a database of its own on the backend's cluster:
//   backend/run node backend/bench/leaderboard.js
// Prints, per size, the median of each over several players' downloads, and whether both gave the same rows.

global.Parse = global.Parse || { Error: class extends Error {} };
const { referenceBoard, isolatedDatabase, seedRuns } = require('../test/scoreBoardReference');

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

async function timed(fn) {
  const start = process.hrtime.bigint();
  const result = await fn();
  return { ms: Number(process.hrtime.bigint() - start) / 1e6, result };
}

(async () => {
  const { db, drop } = await isolatedDatabase();
  const { downloadHighScores3 } = require('../cloud/scores');
  const { rebuildBest } = require('../cloud/scoreBest');
  let ok = true;
  try {
    let stored = 0;
    for (const size of [100000, 1000000]) {
      const players = size / 20;
      await seedRuns(db, { players, runs: size - stored, seed: size, firstId: stored + 1 });
      stored = size;
      // Kept rows as a migration makes them from every run (a rebuild only fills rows that are missing).
      await db.query('TRUNCATE game.score_best');
      await rebuildBest(db);
      await db.query('ANALYZE');
      const users = Array.from({ length: 21 }, (_, i) => `u${Math.floor((i * players) / 21)}`);
      const kept = [], reference = [];
      let same = 0;
      for (const id of users) {
        for (let k = 0; k < 5; k++) kept.push((await timed(() => downloadHighScores3({ user: { id } }))).ms);
      }
      for (const id of users.slice(0, 5)) {
        const old = await timed(() => referenceBoard(db, id));
        reference.push(old.ms);
        const now = await downloadHighScores3({ user: { id } });
        if (JSON.stringify(now) === JSON.stringify(old.result)) same++;
      }
      const best = (await db.query('SELECT count(*) AS n FROM game.score_best')).rows[0].n;
      console.log(
        `${String(size).padStart(8)} runs (${best} best rows): downloadHighScores3 median ${median(kept).toFixed(2)} ms, ` +
          `max ${Math.max(...kept).toFixed(2)} ms; reading every run median ${median(reference).toFixed(1)} ms; ` +
          `same rows for ${same} of 5 players`,
      );
      ok = ok && same === 5;
    }
  } finally {
    await drop();
  }
  process.exit(ok ? 0 : 1);
})().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
