'use strict';
// Push registrations: one row per device token, moved to whoever registered it last.

const db = require('./db');
const player = require('./player');
const v = require('./validate');

const DAY_SECONDS = 24 * 3600;

function registerDevice(platform) {
  return async (request) => {
    const userId = player.requireUser(request);
    const token = v.text(request.params, 'deviceToken', { min: 1, maxBytes: 4096 });
    const timezone = v.integer(request.params, 'timezone', { min: -DAY_SECONDS, max: DAY_SECONDS });
    await player.ensurePlayer(db, userId);
    await db.query(
      `INSERT INTO game.device (token, user_id, platform, timezone) VALUES ($1, $2, $3, $4)
       ON CONFLICT (token) DO UPDATE SET user_id = EXCLUDED.user_id, platform = EXCLUDED.platform,
         timezone = EXCLUDED.timezone, updated_at = now()`,
      [token, userId, platform, timezone],
    );
    return { registered: true };
  };
}

module.exports = {
  registerAndroidDevice: registerDevice('android'),
  registerIOSDevice: registerDevice('ios'),
};
