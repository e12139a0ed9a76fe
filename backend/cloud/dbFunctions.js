'use strict';
// The claim and credit of one run or one purchase as a database function, called as one statement. A
// record then costs one round trip and holds its pooled connection for that one, instead of a dozen
// statements each waiting for the event loop's next turn while the connection stays taken. Every value
// from a request arrives as a parameter; the function bodies are fixed text. (Re)defined on every start by
// db.migrate, under its lock.

const { better } = require('./scoreBest');

const functionsSql = `
-- Creates the player's row when missing and locks it until the transaction ends.
CREATE OR REPLACE FUNCTION game.lock_player(p_user text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO game.player (user_id) VALUES (p_user) ON CONFLICT (user_id) DO NOTHING;
  PERFORM 1 FROM game.player WHERE user_id = p_user FOR UPDATE;
END $$;

-- Adds the signed changes of items (summed per item, zeros left out) in key order.
CREATE OR REPLACE FUNCTION game.add_items(p_user text, p_items text[], p_deltas bigint[]) RETURNS void LANGUAGE sql AS $$
  INSERT INTO game.item_count AS held (user_id, item, count)
  SELECT p_user, d.item, sum(d.delta) FROM unnest(p_items, p_deltas) AS d(item, delta)
  WHERE d.item <> '' AND d.delta <> 0 GROUP BY d.item HAVING sum(d.delta) <> 0 ORDER BY d.item
  ON CONFLICT (user_id, item) DO UPDATE SET count = held.count + EXCLUDED.count;
$$;

-- Makes the stored run its player's best on its level when it beats the one kept.
CREATE OR REPLACE FUNCTION game.record_best(p_score_id text) RETURNS void LANGUAGE sql AS $$
  INSERT INTO game.score_best AS kept (user_id, level, score_id, score, created_at)
  SELECT user_id, level, id, score, created_at FROM game.score WHERE id = p_score_id
  ON CONFLICT (user_id, level) DO UPDATE
    SET score_id = EXCLUDED.score_id, score = EXCLUDED.score, created_at = EXCLUDED.created_at
    WHERE ${better('EXCLUDED', 'kept')};
$$;

-- Credits every claimed achievement, among the rules given (id, measure, figure to pass), that the player's
-- credited runs now meet. The player's row must be locked.
CREATE OR REPLACE FUNCTION game.credit_earned_achievements(p_user text, p_ids text[], p_measures text[], p_aboves float8[],
    p_hornets_per_step float8, p_hornets_allowance float8) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  m record;
  reward_sum numeric;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM game.achievement WHERE user_id = p_user AND NOT credited AND achievement_id = ANY (p_ids)) THEN
    RETURN;
  END IF;
  SELECT coalesce(max(score), 0) AS best_score, coalesce(max(gold), 0) AS most_kobans,
         coalesce(sum(CASE WHEN level = 2 AND score > 1000 THEN floor((score - 50 * gold) * p_hornets_per_step) + p_hornets_allowance ELSE 0 END), 0) AS hornets
    INTO m FROM game.score WHERE user_id = p_user AND credited;
  WITH earned AS (
    UPDATE game.achievement a SET credited = true
    FROM unnest(p_ids, p_measures, p_aboves) AS r(id, measure, above)
    WHERE a.user_id = p_user AND a.achievement_id = r.id AND NOT a.credited
      AND CASE r.measure WHEN 'bestScore' THEN m.best_score::float8 WHEN 'mostKobans' THEN m.most_kobans::float8
                         WHEN 'hornets' THEN m.hornets::float8 END > r.above
    RETURNING a.reward)
  SELECT coalesce(sum(reward), 0) INTO reward_sum FROM earned;
  IF reward_sum <> 0 THEN
    UPDATE game.player SET gold = gold + reward_sum WHERE user_id = p_user;
  END IF;
END $$;

-- A finished run: claimed by its upload key; when this call claimed it and it lies within the bounds
-- (p_within_bounds, and its steps within the account's age), its kobans and item changes are credited, the
-- achievements it earns too, and it may become its level's best. Gives the stored run's id (the first
-- one's on a repeat), whether this call claimed it and whether it was credited (null on a repeat).
CREATE OR REPLACE FUNCTION game.claim_run(p_id text, p_user text, p_device text, p_local bigint, p_username text,
    p_level integer, p_score bigint, p_gold bigint, p_items text[], p_deltas bigint[],
    p_within_bounds boolean, p_steps bigint, p_steps_per_second numeric, p_play_allowance numeric,
    p_achievement_ids text[], p_achievement_measures text[], p_achievement_aboves float8[],
    p_hornets_per_step float8, p_hornets_allowance float8,
    OUT run_id text, OUT is_new boolean, OUT is_credited boolean) LANGUAGE plpgsql AS $$
BEGIN
  PERFORM game.lock_player(p_user);
  INSERT INTO game.score (id, user_id, device_id, local_id, username, level, score, gold,
      ranged_type, ranged_delta, melee_type, melee_delta, yang_type, yang_delta,
      ying_type, ying_delta, armour_type, armour_delta, credited)
    VALUES (p_id, p_user, p_device, p_local, p_username, p_level, p_score, p_gold,
      p_items[1], p_deltas[1], p_items[2], p_deltas[2], p_items[3], p_deltas[3],
      p_items[4], p_deltas[4], p_items[5], p_deltas[5], false)
    -- Only a repeat of the upload key is answered as the first; a clash of the new id fails the call.
    ON CONFLICT (user_id, device_id, local_id) DO NOTHING RETURNING id INTO run_id;
  IF run_id IS NULL THEN
    SELECT s.id INTO run_id FROM game.score s WHERE s.user_id = p_user AND s.device_id = p_device AND s.local_id = p_local;
    is_new := false;
    RETURN;
  END IF;
  is_new := true;
  is_credited := false;
  IF NOT p_within_bounds THEN
    RETURN;
  END IF;
  -- All of an account's steps within real time since it was made at the fastest rate, plus the allowance.
  UPDATE game.player SET steps_claimed = steps_claimed + p_steps
    WHERE user_id = p_user AND steps_claimed + p_steps <= extract(epoch FROM now() - created_at) * p_steps_per_second + p_play_allowance;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  UPDATE game.score SET credited = true WHERE id = run_id;
  IF p_gold <> 0 THEN
    UPDATE game.player SET gold = gold + p_gold WHERE user_id = p_user;
  END IF;
  PERFORM game.add_items(p_user, p_items, p_deltas);
  PERFORM game.credit_earned_achievements(p_user, p_achievement_ids, p_achievement_measures, p_achievement_aboves,
    p_hornets_per_step, p_hornets_allowance);
  PERFORM game.record_best(run_id);
  is_credited := true;
END $$;

-- An item bought with kobans on the device, claimed by its upload key; an item held once (p_one_off) that
-- the player holds already is recorded but charges and adds nothing. Gives the stored purchase's id, whether
-- this call claimed it and whether it was credited (null on a repeat).
CREATE OR REPLACE FUNCTION game.claim_purchase(p_id text, p_user text, p_device text, p_local bigint, p_item text,
    p_price bigint, p_amount bigint, p_client_cost float8, p_one_off boolean,
    OUT purchase_id text, OUT is_new boolean, OUT is_credited boolean) LANGUAGE plpgsql AS $$
BEGIN
  PERFORM game.lock_player(p_user);
  INSERT INTO game.purchase (id, user_id, device_id, local_id, item, price, amount, client_cost)
    VALUES (p_id, p_user, p_device, p_local, p_item, p_price, p_amount, p_client_cost)
    ON CONFLICT (user_id, device_id, local_id) DO NOTHING RETURNING id INTO purchase_id;
  IF purchase_id IS NULL THEN
    SELECT p.id INTO purchase_id FROM game.purchase p WHERE p.user_id = p_user AND p.device_id = p_device AND p.local_id = p_local;
    is_new := false;
    RETURN;
  END IF;
  is_new := true;
  IF p_one_off AND coalesce((SELECT count FROM game.item_count WHERE user_id = p_user AND item = p_item), 0) >= 1 THEN
    UPDATE game.purchase SET credited = false WHERE id = purchase_id;
    is_credited := false;
    RETURN;
  END IF;
  IF p_price <> 0 THEN
    UPDATE game.player SET gold = gold - p_price WHERE user_id = p_user;
  END IF;
  PERFORM game.add_items(p_user, ARRAY[p_item], ARRAY[p_amount]);
  is_credited := true;
END $$;
`;

module.exports = { functionsSql };
