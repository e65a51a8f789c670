#pragma once

#include "Wav.h"

namespace assetgen {

// The intro movie's soundtrack, exactly as long as the movie.
Sound introSoundtrack(double seconds);

}  // namespace assetgen
