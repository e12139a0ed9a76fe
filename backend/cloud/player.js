'use strict';
// What every function needs about the caller: who they are (only from the session, never from params),
// their row, their balance and their level flags.

const crypto = require('crypto');
const catalogue = require('./catalogue');

const ID_ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';

function newObjectId() {
  let s = '';
  for (let i = 0; i < 10; i++) s += ID_ALPHABET[crypto.randomInt(ID_ALPHABET.length)];
  return s;
}

function requireUser(request) {
  if (!request.user) throw new Parse.Error(Parse.Error.SESSION_MISSING, 'Please sign in first.');
  return request.user.id;
}

async function ensurePlayer(db, userId) {
  await db.query('INSERT INTO game.player (user_id) VALUES ($1) ON CONFLICT (user_id) DO NOTHING', [userId]);
}

// Creates the player's row when missing and locks it until the transaction ends.
async function lockPlayer(db, userId) {
  await ensurePlayer(db, userId);
  await db.query('SELECT 1 FROM game.player WHERE user_id = $1 FOR UPDATE', [userId]);
}

async function addGold(db, userId, delta) {
  if (delta !== 0) await db.query('UPDATE game.player SET gold = gold + $2 WHERE user_id = $1', [userId, delta]);
}

async function addItem(db, userId, item, delta) {
  if (delta === 0) return;
  await db.query(
    `INSERT INTO game.item_count (user_id, item, count) VALUES ($1, $2, $3)
     ON CONFLICT (user_id, item) DO UPDATE SET count = game.item_count.count + EXCLUDED.count`,
    [userId, item, delta],
  );
}

async function itemCount(db, userId, item) {
  const { rows } = await db.query('SELECT count FROM game.item_count WHERE user_id = $1 AND item = $2', [userId, item]);
  return rows.length ? Number(rows[0].count) : 0;
}

async function gold(db, userId) {
  const { rows } = await db.query('SELECT gold FROM game.player WHERE user_id = $1', [userId]);
  return rows.length ? Number(rows[0].gold) : 0;
}

// Level2Unlocked .. Level7Unlocked, every one present as a JSON boolean.
async function levelFlags(db, userId) {
  const { rows } = await db.query('SELECT level FROM game.level_unlock WHERE user_id = $1', [userId]);
  const open = new Set(rows.map((r) => r.level));
  return Object.fromEntries(catalogue.lockableLevels.map((n) => [`Level${n}Unlocked`, open.has(n)]));
}

module.exports = { newObjectId, requireUser, ensurePlayer, lockPlayer, addGold, addItem, itemCount, gold, levelFlags };
