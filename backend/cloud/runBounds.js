'use strict';
// The bounds of a finished run, from the game's own rules and set generously (settings.runBounds), so an
// honest run never meets one. A run beyond a bound is still confirmed to the client, whose record would
// otherwise stay pending for good, but it credits nothing, changes no item and stays off the leaderboards.

const catalogue = require('./catalogue');
const { runBounds } = require('./settings');

const bounds = runBounds();

// Steps alive in the run: the score grows by one per step and by 50 per koban.
const stepsOf = (run) => run.score - 50 * run.gold;

// Why this run cannot be the game's, or null when it can. run: { level, score, gold, slots: [{ slot, type,
// delta }] }, the fields already checked for their shape.
function outOfBounds(run) {
  const { min, max } = catalogue.playableLevels;
  if (run.level < min || run.level > max) return `level ${run.level} cannot be played`;
  const steps = stepsOf(run);
  if (steps < 0) return `${run.gold} kobans need a score of at least ${50 * run.gold}`;
  if (run.gold > bounds.kobansPerStep * steps + bounds.kobansAllowance) return `${run.gold} kobans in ${steps} steps`;
  for (const { slot, type, delta } of run.slots) {
    if (slot === 'ranged') {
      if (type !== '' && !catalogue.itemOfKind(type, 'ranged')) return `${type} is no ranged weapon`;
      if (delta === 0) continue;
      if (delta > 0 && type !== 'shuriken') return `${type || 'no weapon'} gained ${delta}`;
      if (delta > 0 && delta > bounds.pickupsPerStep * steps + bounds.pickupsAllowance) return `${delta} shurikens picked up in ${steps} steps`;
      if (delta < 0 && (type === '' || catalogue.items[type].oneOff)) return `${type || 'no weapon'} used up ${-delta}`;
    } else if (slot === 'yang') {
      if (type !== '' && !catalogue.itemOfKind(type, 'power')) return `${type} is no power`;
      if (delta > 0) return `${type || 'no power'} gained ${delta}`;
      if (delta < 0 && type === '') return `no power used up ${-delta}`;
    } else if (slot === 'armour') {
      if (type !== '' && !catalogue.itemOfKind(type, 'garb')) return `${type} is no garb`;
      if (delta !== 0) return `the garb changed by ${delta}`;
    } else if (delta !== 0) {
      return `the ${slot} slot changed by ${delta}`;
    }
  }
  return null;
}

// Adds the run's steps to the account's total when the total stays within real time since the account was
// made at the fastest step rate, plus the allowance; the database decides, so processes cannot overrun
// it between them. Gives null, or why the steps are not taken.
async function claimSteps(c, userId, run) {
  const steps = stepsOf(run);
  const { rows } = await c.query(
    `UPDATE game.player SET steps_claimed = steps_claimed + $2
     WHERE user_id = $1
       AND steps_claimed + $2 <= extract(epoch FROM now() - created_at) * $3 + $4
     RETURNING steps_claimed`,
    [userId, steps, bounds.stepsPerSecond, bounds.stepsPerSecond * bounds.playAllowanceSeconds],
  );
  return rows.length ? null : `${steps} more steps than the account's age allows`;
}

// The figures the achievement rules are tested against, over the player's credited runs.
async function achievementMeasures(c, userId) {
  const { rows } = await c.query(
    `SELECT coalesce(max(score), 0) AS best_score, coalesce(max(gold), 0) AS most_kobans,
            coalesce(sum(CASE WHEN level = 2 AND score > 1000 THEN floor((score - 50 * gold) * $2::float8) + $3::float8 ELSE 0 END), 0) AS hornets
     FROM game.score WHERE user_id = $1 AND credited`,
    [userId, bounds.hornetsPerStep, bounds.hornetsAllowance],
  );
  return { bestScore: Number(rows[0].best_score), mostKobans: Number(rows[0].most_kobans), hornets: Number(rows[0].hornets) };
}

module.exports = { outOfBounds, claimSteps, achievementMeasures, stepsOf };
