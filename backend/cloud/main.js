'use strict';
// The cloud functions the game calls. Each handler validates its own fields and takes the player only
// from the session. Faults that are not refusals reach the client as one plain sentence; their details
// stay in the server's log.

const handlers = {
  ...require('./account'),
  ...require('./economy'),
  ...require('./scores'),
  ...require('./devices'),
};

function guarded(name, handler) {
  return async (request) => {
    try {
      return await handler(request);
    } catch (e) {
      if (e instanceof Parse.Error) throw e;
      console.error(`${name}: ${e && e.message}`);
      throw new Parse.Error(Parse.Error.INTERNAL_SERVER_ERROR, 'The server could not do this now. Please try again later.');
    }
  };
}

for (const [name, handler] of Object.entries(handlers)) Parse.Cloud.define(name, guarded(name, handler));
