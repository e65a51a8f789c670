#include "physics/Spring.h"

// Spring::Apply is defined inline in the header.
