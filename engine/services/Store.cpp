/*
 * Maps each transaction state to a fixed lowercase word.
 */
#include "engine/services/Store.h"

namespace engine {

const char* toString(TransactionState s) {
  switch (s) {
    case TransactionState::purchased: return "purchased";
    case TransactionState::restored: return "restored";
    case TransactionState::consumed: return "consumed";
    case TransactionState::cancelled: return "cancelled";
    case TransactionState::failed: return "failed";
  }
  // Reached only by a value outside the named states, such as a cast integer.
  return "failed";
}

}  // namespace engine
