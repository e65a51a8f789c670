// The program's global objects, defined together because only one translation unit fixes an order. They come
// into being in this order before the entry runs, and go in the reverse order at exit. The settings read
// main.cfg while being constructed, so the entry can already ask for the hand.

#include "app/ErrorReporter.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/LevelList.h"
#include "game/Replay.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"

ImageLoader imageLoader;
SoundManager soundManager;
Settings settings;
Replay replay;
SoundSample menuClickSound;
SoundSample menuWhooshSound;
InputState inputState;
ErrorReporter errorReporter;
KeyListState keyListState;
LevelList levelList;
Camera camera;
