'use strict';
// Leaderboards: each player's best credited run per level, ranked; the top ten of every level and the
// caller's own best row of every level (the client keeps its own best only from what this gives back).

const db = require('./db');
const player = require('./player');

const BOARD_SIZE = 10;
const RANKED_DEPTH = 100; // below this place a row goes without rank and the client shows "100+"

async function downloadHighScores3(request) {
  const userId = player.requireUser(request);
  const { rows } = await db.query(
    `WITH best AS (
       SELECT DISTINCT ON (user_id, level) id, user_id, username, level, score, gold,
              ranged_type, melee_type, yang_type, ying_type, armour_type, created_at
       FROM game.score
       WHERE credited
       ORDER BY user_id, level, score DESC, created_at, id
     ), ranked AS (
       SELECT best.*, row_number() OVER (PARTITION BY level ORDER BY score DESC, created_at, id) AS place
       FROM best
     )
     SELECT * FROM ranked WHERE place <= $2 OR user_id = $1 ORDER BY level, place`,
    [userId, BOARD_SIZE],
  );
  return rows.map((r) => {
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
  });
}

module.exports = { downloadHighScores3 };
