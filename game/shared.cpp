#include "shared.h"

SharedObject& shared() {
  static SharedObject s;
  return s;
}
