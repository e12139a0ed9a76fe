'use strict';
// Leaderboards: each player's best credited run per level, ranked; the top ten of every level and the
// caller's own best row of every level (the client keeps its own best only from what this gives back).
// Reads game.score_best (see scoreBest.js): a few index entries per level instead of every run ever sent.

const db = require('./db');
const player = require('./player');
const { better } = require('./scoreBest');

const BOARD_SIZE = 10;
const RANKED_DEPTH = 100; // below this place a row goes without rank and the client shows "100+"

async function downloadHighScores3(request) {
  const userId = player.requireUser(request);
  // Levels found by skipping through the index; per level its top rows in index order; the caller's rows
  // by key, with the rows ahead counted no further than the ranked depth.
  const { rows } = await db.query(
    `WITH RECURSIVE levels AS (
       (SELECT level FROM game.score_best ORDER BY level LIMIT 1)
       UNION ALL
       SELECT (SELECT b.level FROM game.score_best b WHERE b.level > levels.level ORDER BY b.level LIMIT 1)
       FROM levels WHERE levels.level IS NOT NULL
     ), top AS (
       SELECT t.user_id, t.level, t.score_id,
              row_number() OVER (PARTITION BY t.level ORDER BY t.score DESC, t.created_at, t.score_id) AS place
       FROM levels l CROSS JOIN LATERAL (
         SELECT * FROM game.score_best b WHERE b.level = l.level
         ORDER BY b.score DESC, b.created_at, b.score_id LIMIT $2
       ) t
     ), mine AS (
       SELECT m.user_id, m.level, m.score_id,
              1 + (SELECT count(*) FROM (
                     SELECT 1 FROM game.score_best a WHERE a.level = m.level AND ${better('a', 'm')} LIMIT $3
                   ) ahead) AS place
       FROM game.score_best m WHERE m.user_id = $1
     ), board AS (
       SELECT * FROM top UNION SELECT * FROM mine
     )
     SELECT s.id, s.user_id, s.username, s.level, s.score, s.gold,
            s.ranged_type, s.melee_type, s.yang_type, s.ying_type, s.armour_type, board.place
     FROM board JOIN game.score s ON s.id = board.score_id
     ORDER BY board.level, board.place`,
    [userId, BOARD_SIZE, RANKED_DEPTH],
  );
  return rows.map(toReply);
}

function toReply(r) {
  const place = Number(r.place);
  const row = {
    id: r.id,
    userid: r.user_id,
    user: r.username,
    score: Number(r.score),
    level: r.level,
    gold: Number(r.gold),
    rangedType: r.ranged_type,
    meleeType: r.melee_type,
    yangType: r.yang_type,
    yingType: r.ying_type,
    armourType: r.armour_type,
  };
  if (place <= RANKED_DEPTH) row.rank = place;
  return row;
}

// Every export here is a cloud function.
module.exports = { downloadHighScores3 };
