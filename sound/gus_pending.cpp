// The card driver arrives with the sound work; until then choosing the card fails the load.
#include "sound/gus.h"

bool SoundStart() {
  return false;
}
void SoundStop() {}
