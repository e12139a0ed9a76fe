'use strict';
// The game's own tables, in a schema of their own beside Parse's classes. No REST route reaches them:
// only this cloud code reads and writes them, so no client can touch a balance or a count. Every upload is
// keyed by a unique index, and its credit is applied in the same transaction as the insert that claims
// the key, so a record sent twice (or twenty times at once) is credited once.

const { Pool } = require('pg');

const schemaSql = `
CREATE SCHEMA IF NOT EXISTS game;
CREATE TABLE IF NOT EXISTS game.player (
  user_id text PRIMARY KEY,
  gold bigint NOT NULL DEFAULT 0,
  gpgs_id text UNIQUE,
  gc_id text UNIQUE,
  created_at timestamptz NOT NULL DEFAULT now()
);
ALTER TABLE game.player ADD COLUMN IF NOT EXISTS steps_claimed bigint NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS game.item_count (
  user_id text NOT NULL REFERENCES game.player(user_id),
  item text NOT NULL,
  count bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, item)
);
CREATE TABLE IF NOT EXISTS game.score (
  id text PRIMARY KEY,
  user_id text NOT NULL REFERENCES game.player(user_id),
  device_id text NOT NULL,
  local_id bigint NOT NULL,
  username text NOT NULL,
  level integer NOT NULL,
  score bigint NOT NULL,
  gold bigint NOT NULL,
  ranged_type text NOT NULL DEFAULT '', ranged_delta bigint NOT NULL DEFAULT 0,
  melee_type text NOT NULL DEFAULT '', melee_delta bigint NOT NULL DEFAULT 0,
  yang_type text NOT NULL DEFAULT '', yang_delta bigint NOT NULL DEFAULT 0,
  ying_type text NOT NULL DEFAULT '', ying_delta bigint NOT NULL DEFAULT 0,
  armour_type text NOT NULL DEFAULT '', armour_delta bigint NOT NULL DEFAULT 0,
  created_at timestamptz NOT NULL DEFAULT now()
);
-- A run beyond the game's bounds is kept (so a repeat answers as the first did) but credits nothing and
-- stays off the leaderboards.
ALTER TABLE game.score ADD COLUMN IF NOT EXISTS credited boolean NOT NULL DEFAULT true;
CREATE UNIQUE INDEX IF NOT EXISTS score_upload_key ON game.score (user_id, device_id, local_id);
CREATE INDEX IF NOT EXISTS score_board ON game.score (level, score DESC, created_at);
CREATE TABLE IF NOT EXISTS game.score_best (
  user_id text NOT NULL,
  level integer NOT NULL,
  score_id text NOT NULL REFERENCES game.score(id),
  score bigint NOT NULL,
  created_at timestamptz NOT NULL,
  PRIMARY KEY (user_id, level)
);
CREATE INDEX IF NOT EXISTS score_best_board ON game.score_best (level, score DESC, created_at, score_id);
CREATE TABLE IF NOT EXISTS game.purchase (
  id text PRIMARY KEY,
  user_id text NOT NULL REFERENCES game.player(user_id),
  device_id text NOT NULL,
  local_id bigint NOT NULL,
  item text NOT NULL,
  price bigint NOT NULL,
  amount bigint NOT NULL,
  client_cost double precision,
  created_at timestamptz NOT NULL DEFAULT now()
);
-- A second purchase of an item held once (the katana, a suit) is kept but charges and adds nothing.
ALTER TABLE game.purchase ADD COLUMN IF NOT EXISTS credited boolean NOT NULL DEFAULT true;
CREATE UNIQUE INDEX IF NOT EXISTS purchase_upload_key ON game.purchase (user_id, device_id, local_id);
CREATE TABLE IF NOT EXISTS game.level_unlock (
  user_id text NOT NULL REFERENCES game.player(user_id),
  level integer NOT NULL,
  price bigint NOT NULL,
  client_cost double precision,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE UNIQUE INDEX IF NOT EXISTS level_unlock_key ON game.level_unlock (user_id, level);
CREATE TABLE IF NOT EXISTS game.achievement (
  user_id text NOT NULL REFERENCES game.player(user_id),
  achievement_id text NOT NULL,
  reward bigint NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now()
);
-- A claim is kept from its arrival; its reward is credited once the player's runs meet its rule.
ALTER TABLE game.achievement ADD COLUMN IF NOT EXISTS credited boolean NOT NULL DEFAULT true;
CREATE UNIQUE INDEX IF NOT EXISTS achievement_key ON game.achievement (user_id, achievement_id);
CREATE TABLE IF NOT EXISTS game.store_purchase (
  identifier text NOT NULL,
  user_id text NOT NULL REFERENCES game.player(user_id),
  product text NOT NULL,
  amount bigint NOT NULL,
  receipt text NOT NULL,
  price_amount_micros double precision,
  price_currency_code text,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE UNIQUE INDEX IF NOT EXISTS store_purchase_key ON game.store_purchase (identifier);
CREATE TABLE IF NOT EXISTS game.device (
  token text PRIMARY KEY,
  user_id text NOT NULL REFERENCES game.player(user_id),
  platform text NOT NULL,
  timezone integer NOT NULL,
  updated_at timestamptz NOT NULL DEFAULT now()
);
`;

let pool;
// Connections a process keeps open for good once made (a busy moment waits for a free one).
const POOL_SIZE = 10;

function getPool() {
  if (!pool) {
    const connectionString = process.env.QUORVEL_DATABASE_URI;
    if (!connectionString) throw new Error('QUORVEL_DATABASE_URI is not set');
    // A request waits for a free connection at most a minute (a busy moment, a database that hangs), then
    // fails and its record stays pending on the device.
    // Idle connections are kept: opening one costs the database a process and a password exchange, and a
    // burst after a quiet spell would wait for ten of them at once.
    pool = new Pool({ connectionString, max: POOL_SIZE, min: POOL_SIZE, connectionTimeoutMillis: 60000 });
    // An idle client that loses its connection must not bring the server down.
    pool.on('error', (e) => console.error('database pool:', e.message));
  }
  return pool;
}

// Several server processes may start on one new database at once: one migrates, the others wait for it.
async function migrate() {
  await transaction(async (c) => {
    await c.query("SELECT pg_advisory_xact_lock(hashtext('quorvel schema'))");
    const { rows } = await c.query("SELECT to_regclass('game.score_best') IS NULL AS missing");
    await c.query(schemaSql);
    await c.query(require('./dbFunctions').functionsSql);
    // Required here, not at the top: scoreBest needs nothing of this module, and this one loads first.
    if (rows[0].missing) await require('./scoreBest').rebuildBest(c);
  });
}

// Opens the pool's connections now rather than at the first burst of calls.
async function warm() {
  const opened = await Promise.allSettled(Array.from({ length: POOL_SIZE }, () => getPool().connect()));
  for (const o of opened) if (o.status === 'fulfilled') o.value.release();
  const failed = opened.find((o) => o.status === 'rejected');
  if (failed) throw failed.reason;
}

function query(text, params) {
  return getPool().query(text, params);
}

// Runs fn(client) inside one transaction: committed when fn resolves, rolled back when it throws. A client
// whose connection breaks while it is out of the pool (a database restart) reports it on its own error
// event, which would end the process unheard; the fault fails this transaction instead, and the client is
// discarded rather than handed to the next request.
async function transaction(fn) {
  const client = await getPool().connect();
  let broken = null;
  const onError = (e) => {
    broken = e;
    console.error('database connection lost during a transaction:', e.message);
  };
  client.on('error', onError);
  try {
    await client.query('BEGIN');
    const result = await fn(client);
    await client.query('COMMIT');
    return result;
  } catch (e) {
    if (!broken) await client.query('ROLLBACK').catch((rollbackError) => { broken = rollbackError; });
    throw e;
  } finally {
    client.removeListener('error', onError);
    // An error here means the connection is gone: the pool closes the client instead of reusing it.
    client.release(broken || undefined);
  }
}

// Runs fn while holding a lock of the whole database, taken by name: one process at a time, on any machine.
async function exclusively(name, fn) {
  const client = await getPool().connect();
  let broken = null;
  const onError = (e) => { broken = e; };
  client.on('error', onError);
  try {
    await client.query('SELECT pg_advisory_lock(hashtext($1))', [name]);
    try {
      return await fn();
    } finally {
      await client.query('SELECT pg_advisory_unlock(hashtext($1))', [name]).catch((e) => { broken = e; });
    }
  } finally {
    client.removeListener('error', onError);
    client.release(broken || undefined);
  }
}

// True when the database answers now.
async function reachable() {
  try {
    await query('SELECT 1');
    return true;
  } catch {
    return false;
  }
}

async function close() {
  if (pool) await pool.end();
  pool = undefined;
}

module.exports = { migrate, warm, query, transaction, exclusively, reachable, close };
