'use strict';
// The uploads that move kobans and items, and the downloads that give the player's holdings back.
// The client changes its own stores first and uploads afterwards, possibly several times at once; each
// upload is claimed by a unique key and credited in the same transaction, and a repeat answers as the
// first did. Prices and rewards come from the server's tables; what the client says they cost is only
// recorded. Balances may go below zero for a while: a revive bought with a run's kobans arrives before
// the run that brings them.

const db = require('./db');
const catalogue = require('./catalogue');
const player = require('./player');
const proof = require('./proof');
const runBounds = require('./runBounds');
const v = require('./validate');

const MAX_LOCAL_ID = Number.MAX_SAFE_INTEGER;
const DELTA_LIMIT = 1000000;

const itemOrEmpty = (params, name) => {
  const key = v.text(params, name, { maxBytes: 64, optional: true }) ?? '';
  if (key !== '' && !Object.hasOwn(catalogue.items, key)) throw v.refuse(`The field ${name} names no item.`);
  return key;
};
const delta = (params, name) => v.integerText(params, name, { min: -DELTA_LIMIT, max: DELTA_LIMIT, optional: true }) ?? 0;
const deviceId = (params) => v.text(params, 'deviceID', { min: 1, maxBytes: 128 });

const loadoutSlots = ['ranged', 'melee', 'yang', 'ying', 'armour'];

// The achievement rules as the database function game.credit_earned_achievements takes them.
const achievementRules = (() => {
  const ids = Object.keys(catalogue.achievements);
  return [ids, ids.map((id) => catalogue.achievements[id].rule.measure), ids.map((id) => catalogue.achievements[id].rule.above)];
})();
const { bounds } = runBounds;

// Credits every claimed achievement whose rule the player's runs now meet and that is not credited yet.
// Called with the player's row locked, after a claim and after a credited run, so the order in which
// they arrive does not matter.
async function creditEarnedAchievements(c, userId) {
  await c.query('SELECT game.credit_earned_achievements($1, $2, $3, $4, $5, $6)',
    [userId, ...achievementRules, bounds.hornetsPerStep, bounds.hornetsAllowance]);
}

// A finished run: its kobans and the changes of its weapon and power counts are the player's, when the
// run lies within the game's bounds.
async function levelCompleted2(request) {
  const userId = player.requireUser(request);
  const p = request.params;
  const level = v.integerText(p, 'level', catalogue.levelNumbers);
  const score = v.integerText(p, 'score', { min: 0 });
  const gold = v.integer(p, 'gold', { min: 0 });
  const localId = v.integer(p, 'localid', { min: 0, max: MAX_LOCAL_ID });
  const device = deviceId(p);
  const slots = loadoutSlots.map((s) => ({ slot: s, type: itemOrEmpty(p, `${s}Type`), delta: delta(p, `${s}Delta`) }));
  const run = { level, score, gold, slots };
  const beyond = runBounds.outOfBounds(run);
  const steps = runBounds.stepsOf(run);

  // Claimed, bounded and credited by one statement (game.claim_run); the player's row is locked first, so
  // one player's uploads take their turns on every server process.
  const { rows } = await db.query(
    `SELECT run_id, is_new, is_credited FROM game.claim_run($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14,
       $15, $16, $17, $18, $19)`,
    [player.newObjectId(), userId, device, localId, request.user.get('username'), level, score, gold,
      slots.map((s) => s.type), slots.map((s) => s.delta), beyond === null, steps,
      bounds.stepsPerSecond, bounds.stepsPerSecond * bounds.playAllowanceSeconds,
      ...achievementRules, bounds.hornetsPerStep, bounds.hornetsAllowance],
  );
  const { run_id: objectId, is_new: isNew, is_credited: credited } = rows[0];
  if (isNew && !credited) {
    const why = beyond ?? `${steps} more steps than the account's age allows`;
    console.warn(`levelCompleted2: run ${device}/${localId} of user ${userId} credited nothing: ${why}`);
  }
  return { objectId, localId };
}

// An item bought with kobans on the device.
async function uploadProductPurchase(request) {
  const userId = player.requireUser(request);
  const p = request.params;
  const clientCost = v.number(p, 'cost');
  const localId = v.integer(p, 'localid', { min: 0, max: MAX_LOCAL_ID });
  const device = deviceId(p);
  const itemId = v.text(p, 'itemId', { min: 1, maxBytes: 64 });
  const item = Object.hasOwn(catalogue.items, itemId) ? catalogue.items[itemId] : undefined;
  if (!item || !item.sellable) throw v.refuse('This item is not for sale.');

  // Claimed and charged by one statement (game.claim_purchase), the player's row locked first. An item held
  // once is bought once; the record is still confirmed, or the device would keep it pending for good, and
  // the next download gives the device the true count and balance back.
  const { rows } = await db.query(
    'SELECT purchase_id, is_new, is_credited FROM game.claim_purchase($1, $2, $3, $4, $5, $6, $7, $8, $9)',
    [player.newObjectId(), userId, device, localId, itemId, item.price, item.amount, clientCost, Boolean(item.oneOff)],
  );
  const { purchase_id: objectId, is_new: isNew, is_credited: credited } = rows[0];
  if (isNew && !credited) console.warn(`uploadProductPurchase: ${itemId} ${device}/${localId} of user ${userId} is held already: not charged`);
  return { objectId, localId };
}

// A level bought with kobans; the client always says 1000, the price is the level's own.
async function unlockLevel3(request) {
  const userId = player.requireUser(request);
  const level = v.integer(request.params, 'level', catalogue.levelNumbers);
  const clientCost = v.number(request.params, 'cost', { optional: true });
  if (!Object.hasOwn(catalogue.levelPrices, level)) throw v.refuse('This level cannot be unlocked yet.');
  const price = catalogue.levelPrices[level];
  if (price === 0) return { level };
  await db.transaction(async (c) => {
    await player.ensurePlayer(c, userId);
    const inserted = await c.query(
      `INSERT INTO game.level_unlock (user_id, level, price, client_cost) VALUES ($1, $2, $3, $4)
       ON CONFLICT DO NOTHING RETURNING level`,
      [userId, level, price, clientCost ?? null],
    );
    if (inserted.rows.length) await player.addGold(c, userId, -price);
  });
  return { level };
}

// Claimed achievements: each one is kept from its arrival and its reward credited once, as soon as the
// player's runs on the server meet its rule. Identifiers this server does not know are passed over, so a
// client whose list is newer than the server's is not stuck.
async function unlockAchievement(request) {
  const userId = player.requireUser(request);
  const list = request.params.unlockedAchievements;
  if (!Array.isArray(list) || list.length > 50 || !list.every((id) => typeof id === 'string' && Buffer.byteLength(id) <= 64)) {
    throw v.refuse('The field unlockedAchievements must be a list of achievement identifiers.');
  }
  const known = [...new Set(list)].filter((id) => Object.hasOwn(catalogue.achievements, id)).sort();
  await db.transaction(async (c) => {
    await player.lockPlayer(c, userId);
    for (const id of known) {
      await c.query(
        `INSERT INTO game.achievement (user_id, achievement_id, reward, credited) VALUES ($1, $2, $3, false)
         ON CONFLICT DO NOTHING`,
        [userId, id, catalogue.achievements[id].reward],
      );
    }
    await creditEarnedAchievements(c, userId);
  });
  return { achievements: known };
}

async function downloadAchievements(request) {
  const userId = player.requireUser(request);
  const { rows } = await db.query('SELECT achievement_id FROM game.achievement WHERE user_id = $1 ORDER BY achievement_id', [userId]);
  return { achievements: rows.map((r) => r.achievement_id) };
}

// The player's counts of all 21 items and the six level flags, nothing else: the client stores every
// other member as an item. The counts the client sends are not used.
async function downloadMyItems(request) {
  const userId = player.requireUser(request);
  const mine = request.params.myItems;
  if (mine !== undefined && (mine === null || typeof mine !== 'object' || Array.isArray(mine))) {
    throw v.refuse('The field myItems must be an object of item counts.');
  }
  const { rows } = await db.query('SELECT item, count FROM game.item_count WHERE user_id = $1', [userId]);
  const held = new Map(rows.map((r) => [r.item, Number(r.count)]));
  const counts = Object.fromEntries(
    catalogue.itemKeys.map((key) => [key, Math.max(held.get(key) ?? 0, catalogue.alwaysOwned[key] ?? 0, 0)]),
  );
  return { ...counts, ...(await player.levelFlags(db, userId)) };
}

async function getMyGold(request) {
  const userId = player.requireUser(request);
  return player.gold(db, userId);
}

// A koban pack bought in the store. The store signs the receipt; the receipt names the product and the
// transaction, and each transaction credits one account once, with the server's size of that pack.
async function buyGoldGoogle(request) {
  const userId = player.requireUser(request);
  const p = request.params;
  const productIdentifier = v.text(p, 'productIdentifier', { min: 1, maxBytes: 256 });
  const receipt = v.text(p, 'receipt', { min: 1, maxBytes: 65536 });
  const signature = v.text(p, 'signature', { maxBytes: 1024, optional: true });
  const identifier = v.text(p, 'identifier', { min: 1, maxBytes: 256 });
  const micros = v.number(p, 'priceAmountMicros', { optional: true });
  const currency = v.text(p, 'priceCurrencyCode', { maxBytes: 16, optional: true });
  const amount = catalogue.packAmount(productIdentifier);
  if (amount === undefined) throw v.refuse('This koban pack is not sold.');
  if (!proof.verifyReceipt(receipt, signature)) throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, 'The purchase could not be verified.');
  let content;
  try {
    content = JSON.parse(receipt);
  } catch {
    content = undefined;
  }
  if (!content || content.productId !== productIdentifier || content.transactionId !== identifier) {
    throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, 'The receipt does not match this purchase.');
  }
  return db.transaction(async (c) => {
    await player.ensurePlayer(c, userId);
    const inserted = await c.query(
      `INSERT INTO game.store_purchase (identifier, user_id, product, amount, receipt, price_amount_micros, price_currency_code)
       VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT DO NOTHING RETURNING identifier`,
      [identifier, userId, productIdentifier, amount, receipt, micros ?? null, currency ?? null],
    );
    if (inserted.rows.length) {
      await player.addGold(c, userId, amount);
    } else {
      const { rows } = await c.query('SELECT user_id FROM game.store_purchase WHERE identifier = $1', [identifier]);
      if (rows[0].user_id !== userId) throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, 'This purchase was credited to another account.');
    }
    return { gold: await player.gold(c, userId) };
  });
}

module.exports = {
  levelCompleted2,
  uploadProductPurchase,
  unlockLevel3,
  unlockAchievement,
  downloadAchievements,
  downloadMyItems,
  getMyGold,
  buyGoldGoogle,
};
