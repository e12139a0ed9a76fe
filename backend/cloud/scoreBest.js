'use strict';
// Each player's best credited run per level, in game.score_best, kept in step with game.score by the transaction
// that stores a run, so the leaderboard never reads every run ever sent. A best run is the highest score;
// among equal scores the earliest, then the smallest id.

// `a` is better than `b` (both rows with score, created_at and score_id).
const better = (a, b) => `(${a}.score > ${b}.score OR (${a}.score = ${b}.score AND (${a}.created_at, ${a}.score_id) < (${b}.created_at, ${b}.score_id)))`;

// Makes the stored run `scoreId` its player's best on its level when it beats the one kept. Called inside
// the transaction that inserted the run; concurrent runs of one player and level wait on the row's lock.
// The statement is the database function game.record_best (dbFunctions.js), which a stored run calls itself.
async function recordBest(c, scoreId) {
  await c.query('SELECT game.record_best($1)', [scoreId]);
}

// Fills game.score_best from every credited run (a database made before the table existed).
async function rebuildBest(c) {
  await c.query(
    `INSERT INTO game.score_best (user_id, level, score_id, score, created_at)
     SELECT DISTINCT ON (user_id, level) user_id, level, id, score, created_at
     FROM game.score WHERE credited ORDER BY user_id, level, score DESC, created_at, id
     ON CONFLICT (user_id, level) DO NOTHING`,
  );
}

module.exports = { better, recordBest, rebuildBest };
