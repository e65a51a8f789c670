#pragma once
// Plays the intro movie into the back buffer, one picture per frame. The decoder lays each picture out in the
// physical display's memory order, so a picture is one block copied to the lowest address of the back buffer.

#include <atomic>
#include <cstdio>
#include <memory>

#include "video/FrameLayout.h"
#include "video/MovieDecoder.h"

class CGapiSurface;

class MoviePlayer {
  public:
    MoviePlayer();
    ~MoviePlayer();

    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Opens the movie file (a device path, from the program's folder) and the decoder on it; failures go to
    // the error reporter.
    void Open(const wchar_t* path);
    // Shows the next picture, or marks the movie finished when there is none.
    void RenderFrame(CGapiSurface& backBuffer);
    void Close();

    const FrameLayout& Layout() const { return layout; }

    // No more pictures: the movie ended or was skipped. Set by a tap on the main thread, read by the frame.
    std::atomic<bool> finished{false};

  private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    std::unique_ptr<std::FILE, FileCloser> file;
    MovieInfo movieInfo;
    MovieDecoder decoder;
    FrameLayout layout;
};
