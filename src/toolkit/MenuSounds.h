#pragma once
// The two menu sounds: the click of a widget coming to rest and the whoosh of one leaving. The menu system
// loads them when it is entered; the animated widgets play them.

#include "sound/SoundSample.h"

// Defined with the program's other global objects.
extern SoundSample menuClickSound;   // "sfx\click.wav"
extern SoundSample menuWhooshSound;  // "sfx\whoosh.wav"
