#pragma once
// A MikMod output driver of the game's own that mixes through the library's software mixer (VC_*): the
// drivers differ only in their names and in the calls that take the mix somewhere.

#include <mikmod.h>

struct OutputCalls {
    const CHAR* name;     // shown by the library
    const CHAR* version;  // its longer description
    const CHAR* alias;    // what md_device is matched against
    BOOL (*isPresent)();
    int (*init)();
    void (*exit)();
    int (*playStart)();
    void (*playStop)();
    void (*update)();
    void (*pause)();
};

// The library's driver record for the calls: 255 voices of each kind, no command line, no reset (a reset
// closes and opens again), everything else the software mixer's.
MDRIVER SoftwareMixerDriver(const OutputCalls& calls);
