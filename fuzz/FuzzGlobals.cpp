// The program's global objects that the fuzzed code reaches.
#include "app/ErrorReporter.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

ErrorReporter errorReporter;
ImageLoader imageLoader;
SoundManager soundManager;
Settings settings{L"fuzz_main.cfg"};
InputState inputState;
KeyListState keyListState;
Camera camera;
