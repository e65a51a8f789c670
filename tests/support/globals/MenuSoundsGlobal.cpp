// The default menu sounds for test programs that do not define their own. Both live in one file: they are
// always used together.
#include "toolkit/MenuSounds.h"

SoundSample menuClickSound;
SoundSample menuWhooshSound;
