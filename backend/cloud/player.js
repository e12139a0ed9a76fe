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
  await db.query('SELECT game.lock_player($1)', [userId]);
}

async function addGold(db, userId, delta) {
  if (delta !== 0) await db.query('UPDATE game.player SET gold = gold + $2 WHERE user_id = $1', [userId, delta]);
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

module.exports = { newObjectId, requireUser, ensurePlayer, lockPlayer, addGold, gold, levelFlags };
