/*
 * Creates the app's one SharedObject on the first call of shared().
 */
#include "shared.h"

#include "scripts/audioController.h"
#include "scripts/spriteSheetController.h"

// Defined here, where both controller types are complete, as destroying their unique_ptr members
// requires.
SharedObject::SharedObject() = default;
SharedObject::~SharedObject() = default;
SharedObject::SharedObject(SharedObject&&) noexcept = default;
SharedObject& SharedObject::operator=(SharedObject&&) noexcept = default;

SharedObject& shared() {
  static SharedObject s;
  return s;
}
