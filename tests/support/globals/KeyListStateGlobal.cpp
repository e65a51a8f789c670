// The default KeyListState for test programs that do not define their own. One global per file, so a test that
// makes its own instance simply keeps this file out of its link.
#include "game/KeyListState.h"

KeyListState keyListState;
