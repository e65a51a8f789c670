// The program's global objects. They come into being in this order before the entry runs, and go in the
// reverse order at exit:
//   image loader, sound manager, settings (which read main.cfg), replay recorder, the menu's click and
//   whoosh samples, input state, error reporter, key-list state, level list, camera.
// Defined here together because only one translation unit fixes an order; each class declares its object.
// Until the game is assembled the program needs only the error reporter.

#include "app/ErrorReporter.h"

ErrorReporter errorReporter;
