// The desktop backend: an SDL window that shows the game through its own shared-memory picture (enlarged
// here) or, when asked for (KAVROK_PRESENT=renderer) or when the window's picture has a layout the enlarger
// cannot write, through an SDL renderer and a streaming texture; SDL input turned into window messages, SDL
// message boxes, real-time frame pacing and the single-copy lock.
//
// The window's own picture is the default because it is what costs least to start and to keep: a GPU renderer
// loads the OpenGL driver (on a machine without a GPU, a software rasteriser with a compiler behind it),
// which takes longer to open than the game takes to start and more memory than the game itself, for a picture
// the game draws on the processor anyway.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <thread>
#include <vector>

#include "platform/Backend.h"
#include "platform/EnvironmentOverride.h"
#include "platform/FrameScaler.h"
#include "platform/ImageCodec.h"
#include "platform/LogicalScreen.h"
#include "platform/Paths.h"
#include "platform/Screenshot.h"
#include "platform/SingleInstance.h"
#include "platform/System.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlWindowSystem.h"

extern "C" {
int kavrok_platform_backend_sdl = 0;
}

namespace platform {

namespace {

constexpr int kDefaultScale = 3;

// The game folder's lock, beside main.cfg: two copies never share one main.cfg.
std::filesystem::path FolderLock() {
    return ExecutableFolder() / "main.cfg.lock";
}

Uint32 WakeEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

class SdlPresenter;

struct NativeWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;  // with the renderer only
    FrameScaler scaler;              // without it: into the window's picture
    SdlPresenter* presenter = nullptr;
    std::unique_ptr<SingleInstance> instance;
    bool swallowedKeyDown[SDL_NUM_SCANCODES] = {};
    bool finished = false;  // its icon set and the gamepads opened
};

// The window's size in the pixels the picture is drawn in, as the window system has it: SDL's own idea of
// it can be wrong (full screen asked for and never granted).
void OutputSize(const NativeWindow& native, int* width, int* height) {
    if (sdl::RealWindowSize(native.window, width, height)) {
        return;
    }
    if (native.renderer) {
        SDL_GetRendererOutputSize(native.renderer, width, height);
    } else {
        SDL_GetWindowSizeInPixels(native.window, width, height);
    }
}

// The enlarger set up for the window's picture, or false when its layout is not one it can write.
bool UseWindowSurface(NativeWindow& native) {
    SDL_Surface* surface = SDL_GetWindowSurface(native.window);
    if (!surface) {
        return false;
    }
    const SDL_PixelFormat* f = surface->format;
    return native.scaler.SetLayout({f->BytesPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask});
}

class SdlPresenter final : public Presenter {
  public:
    explicit SdlPresenter(NativeWindow* native) : native_(native) {}

    void Present(const std::uint16_t* pixels, int width, int height, int pitchBytes) override;

    POINT WindowToLogical(POINT windowPoint) const override {
        std::lock_guard lock(mutex_);
        return platform::WindowToLogical(box_, windowPoint, width_, height_);
    }

    // Main thread: shows the newest frame (or the last one again after the window changed).
    void Render(bool force) {
        int width, height;
        RowSpan changed;
        {
            std::lock_guard lock(mutex_);
            if (!pending_ && !force) {
                return;
            }
            width = width_;
            height = height_;
            if (pending_) {
                shown_.swap(pendingPixels_);
                pending_ = false;
                // The frame before is still in the swapped-out buffer: only what differs from it is sent.
                changed = pendingPixels_.size() == shown_.size() && width == textureW_ && height == textureH_
                              ? ChangedRows(pendingPixels_.data(), shown_.data(), width, height)
                              : RowSpan{0, height};
            }
            if (shown_.empty()) {
                return;
            }
        }
        if (native_->renderer) {
            if (force || changed.count > 0) {  // the same picture again stays on the window as it is
                RenderWithRenderer(width, height);
            }
        } else {
            RenderIntoWindowSurface(width, height, force, changed);
        }
    }

    // Main thread: the picture on the window, at the window's scale, into screenshots/ beside the game.
    void SaveScreenshot() {
        Render(false);  // a frame still waiting is what the player sees next
        std::vector<std::uint16_t> frame;
        int scale;
        {
            std::lock_guard lock(mutex_);
            frame = shown_;
            scale = box_.scale;
        }
        if (frame.empty() || textureW_ <= 0 || textureH_ <= 0 ||
            frame.size() != static_cast<std::size_t>(textureW_) * textureH_) {
            return;
        }
        const std::filesystem::path file =
            platform::SaveScreenshot(ExecutableFolder() / "screenshots", frame.data(), textureW_, textureH_,
                                     textureW_ * 2, scale, std::time(nullptr));
        if (file.empty()) {
            std::fprintf(stderr, "Could not save a screenshot in %s\n",
                         (ExecutableFolder() / "screenshots").c_str());
        }
    }

    void UpdateLetterbox() {
        int outW = 0, outH = 0;
        OutputSize(*native_, &outW, &outH);
        std::lock_guard lock(mutex_);
        box_ = ComputeLetterbox(outW, outH, width_, height_);
    }

  private:
    void SetBox(const Letterbox& box) {
        std::lock_guard lock(mutex_);
        box_ = box;
    }

    void RenderWithRenderer(int width, int height) {
        if (!native_->texture || textureW_ != width || textureH_ != height) {
            if (native_->texture) {
                SDL_DestroyTexture(native_->texture);
            }
            native_->texture = SDL_CreateTexture(native_->renderer, SDL_PIXELFORMAT_RGB565,
                                                 SDL_TEXTUREACCESS_STREAMING, width, height);
        }
        if (!native_->texture) {
            return;
        }
        textureW_ = width;
        textureH_ = height;
        SDL_UpdateTexture(native_->texture, nullptr, shown_.data(), width * 2);
        int outW = 0, outH = 0;
        OutputSize(*native_, &outW, &outH);
        const Letterbox box = ComputeLetterbox(outW, outH, width, height);
        SetBox(box);
        SDL_SetRenderDrawColor(native_->renderer, 0, 0, 0, 255);
        SDL_RenderClear(native_->renderer);
        const SDL_Rect dest{box.offsetX, box.offsetY, box.width, box.height};
        SDL_RenderCopy(native_->renderer, native_->texture, nullptr, &dest);
        SDL_RenderPresent(native_->renderer);
    }

    // The window's picture is remade by SDL when the window changes size; the borders are painted black
    // whenever it is new or was exposed, and otherwise only the game's part is written and sent.
    void RenderIntoWindowSurface(int width, int height, bool force, RowSpan changed) {
        SDL_Surface* surface = SDL_GetWindowSurface(native_->window);
        if (!surface || !native_->scaler.Ready()) {
            surface_ = nullptr;  // the next frame is painted whole
            return;
        }
        // Only the part of SDL's picture that the window really shows.
        int outW = 0, outH = 0;
        OutputSize(*native_, &outW, &outH);
        const Letterbox box =
            ComputeLetterbox(std::min(surface->w, outW), std::min(surface->h, outH), width, height);
        const bool fresh = force || surface != surface_ || surface->w != surfaceW_ ||
                           surface->h != surfaceH_ || box.offsetX != painted_.offsetX ||
                           box.offsetY != painted_.offsetY || box.width != painted_.width ||
                           box.height != painted_.height;
        SetBox(box);
        textureW_ = width;
        textureH_ = height;
        if (box.width > surface->w || box.height > surface->h) {
            surface_ = nullptr;  // a window smaller than the picture: nothing fits until it grows
            return;
        }
        if (fresh) {
            changed = RowSpan{0, height};
        }
        if (changed.count == 0) {
            return;  // the same picture again: the window shows it already
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
            surface_ = nullptr;
            return;
        }
        if (fresh) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        }
        const int top = box.offsetY + changed.first * box.scale;
        auto* origin = static_cast<std::uint8_t*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(top) * surface->pitch +
                       static_cast<std::ptrdiff_t>(box.offsetX) * surface->format->BytesPerPixel;
        native_->scaler.Scale(shown_.data() + static_cast<std::ptrdiff_t>(changed.first) * width, width,
                              changed.count, width * 2, origin, surface->pitch, box.scale);
        if (SDL_MUSTLOCK(surface)) {
            SDL_UnlockSurface(surface);
        }
        const SDL_Rect part{box.offsetX, top, box.width, changed.count * box.scale};
        if (fresh) {
            SDL_UpdateWindowSurface(native_->window);
        } else {
            SDL_UpdateWindowSurfaceRects(native_->window, &part, 1);
        }
        surface_ = surface;
        painted_ = box;
        surfaceW_ = surface->w;
        surfaceH_ = surface->h;
    }

    NativeWindow* native_;
    mutable std::mutex mutex_;
    std::vector<std::uint16_t> pendingPixels_, shown_;
    bool pending_ = false;
    int width_ = kScreenWidth, height_ = kScreenHeight;
    Letterbox box_ = ComputeLetterbox(kScreenWidth * kDefaultScale, kScreenHeight* kDefaultScale,
                                      kScreenWidth, kScreenHeight);
    int textureW_ = 0, textureH_ = 0;       // the size of the picture last shown
    const SDL_Surface* surface_ = nullptr;  // the window's picture last written, and where in it
    Letterbox painted_;
    int surfaceW_ = 0, surfaceH_ = 0;
};

class SdlBackend final : public detail::Backend {
  public:
    bool OpenWindow(Window& window) override;
    void FinishWindow(Window& window) override;
    void CloseWindow(Window& window) override;
    void ShowWindow(Window& window, int command) override;
    void RaiseWindow(Window& window) override;
    void PumpEvents() override;
    void WaitForEvents(int timeoutMs) override;
    void Wake() override;
    // Only the main thread waits on SDL's queue; any other waits on the posted messages alone.
    bool WakeEndsWait() const override { return OnMainThread(); }
    POINT CursorPos() override;
    int ShowMessageBox(Window* owner, const std::wstring& text, const std::wstring& caption,
                       UINT style) override;
    Clock& FrameClock() override { return clock_; }
    Window* FindOtherCopy(const std::wstring& className, const std::wstring& title) override;
    bool IsOtherCopy(const Window* window) const override {
        for (const auto& [name, remote] : remotes_) {
            if (remote.get() == window) {
                return true;
            }
        }
        return false;
    }

  private:
    bool InitVideo();
    // An SDL event as the messages the game reads, posted to the main window; one step per kind of device.
    void Translate(const SDL_Event& event);
    void TranslateWindowEvent(Window& window, const SDL_WindowEvent& event);
    void TranslateKey(Window& window, const SDL_KeyboardEvent& key);
    void TranslateStylus(Window& window, const SDL_Event& event);
    void TranslateGamepad(Window& window, const SDL_Event& event);
    POINT ToOutputPixels(Window& window, int x, int y);
    bool OnMainThread() const { return videoReady_ && std::this_thread::get_id() == mainThread_; }

    SteadyClock clock_;
    bool videoReady_ = false;
    bool padsOpened_ = false;
    std::thread::id mainThread_;
    std::atomic<bool> wakePending_ = false;
    Window* main_ = nullptr;
    std::map<std::wstring, std::unique_ptr<Window>> remotes_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

SdlBackend& TheBackend() {
    static SdlBackend backend;
    return backend;
}

void SdlPresenter::Present(const std::uint16_t* pixels, int width, int height, int pitchBytes) {
    {
        std::lock_guard lock(mutex_);
        pendingPixels_.resize(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint16_t*>(
                reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitchBytes);
            std::copy(row, row + width, pendingPixels_.begin() + static_cast<std::ptrdiff_t>(y) * width);
        }
        width_ = width;
        height_ = height;
        pending_ = true;
    }
    TheBackend().Wake();  // the main thread shows it
}

// Desktop full screen on and off. Only a window manager grants it: without one the window stays as it is.
void ToggleFullScreen(NativeWindow& native) {
    const bool full = SDL_GetWindowFlags(native.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full && !sdl::WindowManagerRunning(native.window)) {
        std::fprintf(stderr, "kavrok: full screen needs a window manager; the game stays in its window\n");
        return;
    }
    SDL_SetWindowFullscreen(native.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    native.presenter->UpdateLetterbox();
    native.presenter->Render(true);
}

NativeWindow* NativeOf(Window& window) {
    return static_cast<NativeWindow*>(window.native.get());
}

// Whether the environment names a display to show the window on.
bool DisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = SDL_getenv(name);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

// SDL opens the X input method under the player's locale, and for a UTF-8 locale that means parsing the
// locale's whole table of compose sequences, 15 to 30 ms before a window can open. The game reads keys, never
// text (text input stays off), so the video subsystem starts under the C locale's character rules. Nothing
// else runs yet that could read the environment meanwhile.
bool InitVideoSubsystem() {
    const EnvironmentOverride keysOnly("LC_ALL", "C");
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

// SDL's drivers that open windows nobody sees.
bool ShowsNothing(const char* driver) {
    return driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

// SDL asks a PulseAudio server (PipeWire's included) to buffer no more than one device buffer, about 23 ms,
// which leaves the server a few milliseconds to get the next one: on a busy machine it runs dry now and then
// and the player hears a click. Sixty milliseconds gives it room without a sound coming noticeably later (see
// docs/sound.md). PulseAudio's client library reads the setting when the device opens; a player's own value
// stays. Set here because the environment may only change before other threads run.
void AskForSoundServerBuffer() {
    setenv("PULSE_LATENCY_MSEC", "60", 0);
}

bool SdlBackend::InitVideo() {
    if (videoReady_) {
        return true;
    }
    // Without a display SDL falls back to a driver that shows nothing, and the game would play to nobody
    // until killed. Only a player who asks for such a driver gets it.
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    const bool driverChosen = chosen && *chosen;
    if (!driverChosen && !DisplayNamed()) {
        std::fprintf(stderr, "kavrok: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return false;
    }
    AskForSoundServerBuffer();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The window's picture itself, not SDL's stand-in for it on an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!InitVideoSubsystem()) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return false;
    }
    if (!driverChosen && ShowsNothing(SDL_GetCurrentVideoDriver())) {
        std::fprintf(stderr, "kavrok: no display found (none of the displays named could be opened)\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    WakeEventType();
    mainThread_ = std::this_thread::get_id();
    videoReady_ = true;
    return true;
}

bool SdlBackend::OpenWindow(Window& window) {
    if (!InitVideo()) {
        return false;
    }
    auto native = std::make_shared<NativeWindow>();
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (window.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    native->window =
        SDL_CreateWindow(Narrow(window.title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         kScreenWidth * kDefaultScale, kScreenHeight * kDefaultScale, flags);
    if (!native->window) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(native->window, kScreenWidth, kScreenHeight);
    // The game reads keys, never text: no input method filtering every key press.
    SDL_StopTextInput();
    const char* present = SDL_getenv("KAVROK_PRESENT");
    const bool wantRenderer = present && SDL_strcmp(present, "renderer") == 0;
    if (wantRenderer || !UseWindowSurface(*native)) {
        native->renderer = SDL_CreateRenderer(native->window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!native->renderer) {
            native->renderer = SDL_CreateRenderer(native->window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!native->renderer && !native->scaler.Ready()) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        SDL_DestroyWindow(native->window);
        return false;
    }
    native->instance = std::make_unique<SingleInstance>(Narrow(window.className), FolderLock());
    native->instance->Acquire();
    auto presenter = std::make_unique<SdlPresenter>(native.get());
    native->presenter = presenter.get();
    presenter->UpdateLetterbox();
    window.presenter = std::move(presenter);
    window.native = native;
    main_ = &window;
    return true;
}

void SdlBackend::FinishWindow(Window& window) {
    NativeWindow* native = NativeOf(window);
    if (!native || !native->window || native->finished) {
        return;
    }
    native->finished = true;
    // The game's icon lies beside the executable.
    DecodedImage icon;
    if (DecodeImageFile(ExecutableFolder() / "icon.png", &icon) == DecodeResult::Ok) {
        if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                                icon.width * 4, SDL_PIXELFORMAT_RGBA32)) {
            SDL_SetWindowIcon(native->window, s);
            SDL_FreeSurface(s);
        }
    }
    if (!padsOpened_) {
        padsOpened_ = true;
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // optional: no gamepads without it
    }
}

void SdlBackend::CloseWindow(Window& window) {
    NativeWindow* native = NativeOf(window);
    if (main_ == &window) {
        main_ = nullptr;
    }
    if (!native) {
        return;
    }
    if (native->texture) {
        SDL_DestroyTexture(native->texture);
    }
    if (native->renderer) {
        SDL_DestroyRenderer(native->renderer);
    }
    if (native->window) {
        SDL_DestroyWindow(native->window);
    }
    native->texture = nullptr;
    native->renderer = nullptr;
    native->window = nullptr;
    if (native->instance) {
        native->instance->Release();
    }
}

void SdlBackend::ShowWindow(Window& window, int command) {
    NativeWindow* native = NativeOf(window);
    if (!native || !native->window) {
        return;
    }
    switch (command) {
        case SW_HIDE:
            SDL_HideWindow(native->window);
            window.visible = false;
            break;
        case SW_MINIMIZE:
            window.minimized = true;
            SDL_MinimizeWindow(native->window);
            break;
        default:
            SDL_ShowWindow(native->window);
            window.visible = true;
            break;
    }
}

void SdlBackend::RaiseWindow(Window& window) {
    if (window.remote) {
        SingleInstance::AskHolderToRaise(Narrow(window.className));
        return;
    }
    NativeWindow* native = NativeOf(window);
    if (!native || !native->window) {
        return;
    }
    // A window the player has just minimised stays down: only a restore brings it back.
    if (window.minimized || (SDL_GetWindowFlags(native->window) & SDL_WINDOW_MINIMIZED)) {
        return;
    }
    SDL_RaiseWindow(native->window);
}

POINT SdlBackend::ToOutputPixels(Window& window, int x, int y) {
    NativeWindow* native = NativeOf(window);
    int winW = 0, winH = 0, outW = 0, outH = 0;
    if (sdl::RealWindowSize(native->window, &winW, &winH)) {
        return POINT{x, y};  // the window system's events come in the window's own pixels
    }
    SDL_GetWindowSize(native->window, &winW, &winH);
    OutputSize(*native, &outW, &outH);
    POINT p{x, y};
    if (winW > 0 && winH > 0 && (winW != outW || winH != outH)) {
        p.x = static_cast<LONG>(static_cast<long long>(x) * outW / winW);
        p.y = static_cast<LONG>(static_cast<long long>(y) * outH / winH);
    }
    return p;
}

void SdlBackend::Translate(const SDL_Event& event) {
    Window* window = main_;
    if (!window) {
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            detail::PostFromBackend(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(*window, event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKey(*window, event.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            TranslateStylus(*window, event);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            TranslateGamepad(*window, event);
            break;
        default:
            break;
    }
}

void SdlBackend::TranslateWindowEvent(Window& window, const SDL_WindowEvent& event) {
    NativeWindow* native = NativeOf(window);
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            detail::PostFromBackend(&window, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            detail::PostFromBackend(&window, WM_ACTIVATE, WA_ACTIVE, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!(SDL_GetWindowFlags(native->window) & SDL_WINDOW_MINIMIZED)) {
                detail::PostFromBackend(&window, WM_ACTIVATE, WA_INACTIVE, 0);
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            window.minimized = true;
            if (window.minimizedHandler) {
                window.minimizedHandler();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (window.minimized) {
                window.minimized = false;
                detail::PostFromBackend(&window, WM_ACTIVATE, WA_ACTIVE, 0);
            }
            native->presenter->Render(true);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
            native->presenter->UpdateLetterbox();
            native->presenter->Render(true);
            break;
        default:
            break;
    }
}

void SdlBackend::TranslateKey(Window& window, const SDL_KeyboardEvent& key) {
    NativeWindow* native = NativeOf(window);
    const bool down = key.type == SDL_KEYDOWN;
    const SDL_Scancode code = key.keysym.scancode;
    // The desktop's own keys never reach the game, nor do their releases.
    if (down && sdl::IsFullScreenToggle(key.keysym.sym, key.keysym.mod)) {
        if (!key.repeat) {
            ToggleFullScreen(*native);
        }
        native->swallowedKeyDown[code] = true;
        return;
    }
    if (down && sdl::IsScreenshotKey(key.keysym.sym)) {
        if (!key.repeat) {
            native->presenter->SaveScreenshot();
        }
        native->swallowedKeyDown[code] = true;
        return;
    }
    if (!down && native->swallowedKeyDown[code]) {
        native->swallowedKeyDown[code] = false;
        return;
    }
    const int vk = sdl::VirtualKeyOf(key.keysym.sym);
    if (!vk) {
        return;
    }
    LPARAM lParam = 1;
    if (down && key.repeat) {
        lParam |= kKeyRepeatBit;
    }
    if (!down) {
        lParam |= kKeyRepeatBit | (LPARAM{1} << 31);
    }
    detail::PostFromBackend(&window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), lParam);
}

void SdlBackend::TranslateStylus(Window& window, const SDL_Event& event) {
    auto pointParam = [&](int x, int y) {
        NativeOf(window)
            ->presenter->UpdateLetterbox();  // the click is mapped through the window's size of now
        const POINT p = ToOutputPixels(window, x, y);
        return MAKELPARAM(static_cast<WORD>(std::max<LONG>(p.x, 0)),
                          static_cast<WORD>(std::max<LONG>(p.y, 0)));
    };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                const bool dbl = event.button.clicks >= 2 && (window.classStyle & CS_DBLCLKS);
                detail::PostFromBackend(&window, dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, 0,
                                        pointParam(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                detail::PostFromBackend(&window, WM_LBUTTONUP, 0, pointParam(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.state & SDL_BUTTON_LMASK) {
                detail::PostFromBackend(&window, WM_MOUSEMOVE, 0, pointParam(event.motion.x, event.motion.y));
            }
            break;
        default:
            break;
    }
}

void SdlBackend::TranslateGamepad(Window& window, const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
                controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers_.find(event.cdevice.which);
            if (it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int vk =
                sdl::VirtualKeyOfButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
            if (!vk) {
                break;
            }
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            detail::PostFromBackend(&window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk),
                                    down ? LPARAM{1} : (LPARAM{1} | kKeyRepeatBit | (LPARAM{1} << 31)));
            break;
        }
        default:
            break;
    }
}

void SdlBackend::PumpEvents() {
    // SDL's events belong to the thread that opened the video subsystem.
    if (!OnMainThread()) {
        return;
    }
    // One pump of the window system and the devices, then the queue drained without pumping again (each
    // SDL_PollEvent would pump once more).
    SDL_PumpEvents();
    SDL_Event events[32];
    int count;
    while ((count = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < count; ++i) {
            // Cleared only when the wake itself is taken: a Wake that finds it set knows one is still queued.
            if (events[i].type == WakeEventType()) {
                wakePending_ = false;
            } else {
                Translate(events[i]);
            }
        }
    }
    if (main_) {
        FinishWindow(*main_);  // a program that did not finish its window gets its icon and gamepads now
        NativeWindow* native = NativeOf(*main_);
        if (native->instance && native->instance->TakeRaiseRequest()) {
            SDL_RestoreWindow(native->window);
            SDL_RaiseWindow(native->window);
        }
        native->presenter->Render(false);
    }
}

void SdlBackend::WaitForEvents(int timeoutMs) {
    if (!OnMainThread()) {
        detail::WaitForPosted(timeoutMs);
        return;
    }
    SDL_WaitEventTimeout(nullptr, timeoutMs);
}

void SdlBackend::Wake() {
    if (!videoReady_ || wakePending_.exchange(true)) {
        return;
    }
    SDL_Event event{};
    event.type = WakeEventType();
    SDL_PushEvent(&event);
}

POINT SdlBackend::CursorPos() {
    int x = 0, y = 0;
    if (!videoReady_ || !main_) {
        return POINT{};
    }
    SDL_GetMouseState(&x, &y);
    return ToOutputPixels(*main_, x, y);
}

int SdlBackend::ShowMessageBox(Window* owner, const std::wstring& text, const std::wstring& caption,
                               UINT style) {
    const std::string t = Narrow(text), c = Narrow(caption);
    const Uint32 flags = (style & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    SDL_Window* parent = nullptr;
    if (owner && NativeOf(*owner)) {
        parent = NativeOf(*owner)->window;
    }
    if (SDL_ShowSimpleMessageBox(flags, c.c_str(), t.c_str(), parent) != 0) {
        std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());  // no display to show it on
    }
    return 1;
}

Window* SdlBackend::FindOtherCopy(const std::wstring& className, const std::wstring& title) {
    const std::string name = Narrow(className);
    if (main_ && main_->className == className) {
        return nullptr;  // the lock is ours
    }
    if (!SingleInstance::IsHeldElsewhere(name, FolderLock())) {
        return nullptr;
    }
    auto& remote = remotes_[className];
    if (!remote) {
        remote = std::make_unique<Window>();
        remote->remote = true;
        remote->className = className;
        remote->title = title;
    }
    return remote.get();
}

}  // namespace

namespace detail {
Backend& ActiveBackend() {
    return TheBackend();
}
}  // namespace detail

}  // namespace platform
