'use strict';
// The leaderboard as it was first written, reading every stored run: what the kept best rows must give back
// (the board test and the bench compare the two).

const BOARD_SIZE = 10;
const RANKED_DEPTH = 100;

async function referenceBoard(db, userId) {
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
      id: r.id, userid: r.user_id, user: r.username, score: Number(r.score), level: r.level, gold: Number(r.gold),
      rangedType: r.ranged_type, meleeType: r.melee_type, yangType: r.yang_type, yingType: r.ying_type, armourType: r.armour_type,
    };
    if (place <= RANKED_DEPTH) row.rank = place;
    return row;
  });
}

// A database of its own on the test cluster, with the game's tables, so a seeded board is no other test's.
// Points this process's cloud code at it; gives { db, drop }.
async function isolatedDatabase() {
  const { Client } = require('pg');
  const base = process.env.QUORVEL_DATABASE_URI;
  if (!base) throw new Error('QUORVEL_DATABASE_URI is not set: run under backend/run');
  const name = `board_${require('crypto').randomBytes(6).toString('hex')}`;
  const admin = new Client({ connectionString: base });
  await admin.connect();
  await admin.query(`CREATE DATABASE ${name}`);
  await admin.end();
  const url = new URL(base);
  url.pathname = `/${name}`;
  process.env.QUORVEL_DATABASE_URI = url.toString();
  const db = require('../cloud/db');
  await db.migrate();
  return {
    db,
    drop: async () => {
      await db.close();
      const c = new Client({ connectionString: base });
      await c.connect();
      await c.query(`DROP DATABASE IF EXISTS ${name}`);
      await c.end();
    },
  };
}

// Players 'u0'.. and `runs` runs (ids from firstId) over levels 1-7, from a fixed seed; scores fall on few values and runs share
// timestamps, so ties of score and of time are common. Fills the kept best rows as a migration would.
async function seedRuns(db, { players, runs, seed = 1, firstId = 1 }) {
  await db.query(`INSERT INTO game.player (user_id) SELECT 'u' || i FROM generate_series(0, $1 - 1) i ON CONFLICT DO NOTHING`, [players]);
  await db.query('SELECT setseed($1)', [1 / (seed + 1)]);
  await db.query(
    `INSERT INTO game.score (id, user_id, device_id, local_id, username, level, score, gold, ranged_type, created_at)
     SELECT 'r' || lpad(i::text, 9, '0'), 'u' || floor(random() * $2)::int, 'd', i, 'name' || (i % 97), 1 + floor(random() * 7)::int,
            (floor(random() * 400) * 50)::bigint, floor(random() * 5)::bigint, CASE WHEN i % 3 = 0 THEN 'shuriken' ELSE '' END,
            timestamptz '2026-01-01' + (floor(random() * 1000) || ' seconds')::interval
     FROM generate_series($3::int, $3::int + $1 - 1) i`,
    [runs, players, firstId],
  );
}

module.exports = { referenceBoard, isolatedDatabase, seedRuns };
