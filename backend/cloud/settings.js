'use strict';
// Server settings shared by the start-up and the cloud code.

// The client never renews or drops its session and keeps no password, so a session that expired would
// lock the player out for good: sessions last ten years.
const sessionLengthSeconds = 10 * 365 * 24 * 3600;

module.exports = { sessionLengthSeconds };
