/*
 * Defines the SDL functions the game calls as thin forwarders, so that SDL is opened with dlopen
 * at the first call that needs it. library() makes the one load attempt and keeps its handle or
 * error text; function() looks a symbol up there, and a forwarder keeps the resulting pointer in a
 * local static, so its later calls skip the lookup. A few start, error and memory calls answer by
 * themselves when nothing is loaded, while the others end the process if SDL cannot be loaded.
 * Under Emscripten only the SdlLibrary methods are compiled, with fixed answers.
 */
#include "platform/engine/sdl/SdlLibrary.h"

#include <SDL.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace dune {
namespace {

// The versioned run-time name, which is present on systems that have SDL2 installed without its
// development files.
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

// The outcome of the load attempt: a null handle means it failed and error says why; after a
// success error stays empty.
struct Loaded {
    void* handle = nullptr;
    std::string error;
};

// Set when the load attempt has ended, successful or not. It lets loadedYet(), loadError() and
// SdlLibrary::error() look at the outcome without calling library() too early, which would start
// the load or wait for it. Atomic because preload() makes the attempt on another thread.
std::atomic<bool> tried{false};

// The static's initialiser runs once even when threads race for it, and the others wait until it
// ends. A failed load is remembered in the same way and is not tried again.
const Loaded& library() {
    static const Loaded l = [] {
        Loaded r;
        // Kept loaded for the rest of the process, as a linked library would be; bindings are
        // made as functions are first called, as for a linked one.
        r.handle = dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
        // dlerror() gives null when it has no message pending, and building a string from null is
        // undefined, hence the fallback text.
        if (!r.handle) {
            const char* why = dlerror();
            r.error = std::string(kLibrary) + " could not be loaded: " + (why ? why : "unknown reason");
        }
        tried = true;
        return r;
    }();
    return l;
}

// SDL could not be started (SDL_InitSubSystem said so), yet something went on calling it.
[[noreturn]] void unusable(const char* function, const std::string& why) {
    std::fprintf(stderr, "dunebolt: %s was called but SDL is not usable: %s\n", function, why.c_str());
    std::abort();
}

// Either returns a non-null pointer or does not return at all, so the forwarders call the result
// without a check. A symbol absent from an older SDL therefore shows up at the first call of that
// function, not at load time.
template <class F>
F function(const char* name) {
    const Loaded& l = library();
    if (!l.handle) unusable(name, l.error);
    F f = reinterpret_cast<F>(dlsym(l.handle, name));
    if (!f) unusable(name, std::string(kLibrary) + " has no " + name);
    return f;
}

// Starts the load, or waits for one under way; loadedYet() below never starts one, because it
// tests `tried` before it calls library().
bool usable() { return library().handle != nullptr; }
bool loadedYet() { return tried && library().handle; }
const char* loadError() { return tried ? library().error.c_str() : ""; }

}  // namespace

bool SdlLibrary::loaded() { return loadedYet(); }
std::string SdlLibrary::error() { return tried ? library().error : std::string(); }

// The future is kept in a static because the destructor of one returned by std::async waits for
// its task: dropped here, it would make this call block for the whole load. Further calls start
// nothing. A failure is not reported here but by the later SDL_InitSubSystem.
void SdlLibrary::preload() {
    // The first call made on any thread waits for the load to end (the library's one-time
    // start-up is guarded), and so does the end of the process.
    static std::future<void> loading = std::async(std::launch::async, [] { library(); });
}

}  // namespace dune

using dune::function;

// Each function resolves its counterpart once, at its first call.
#define DUNE_SDL_FORWARD(name, ...)                              \
    static const auto real = function<decltype(&::name)>(#name); \
    return real(__VA_ARGS__)

extern "C" {

// ---------------------------------------------------------------- start and errors
// These answer without loading the library where nothing can have been started yet, and report
// a library that cannot be loaded the way SDL reports a failed start.

int SDL_InitSubSystem(Uint32 flags) {
    if (!dune::usable()) return -1;  // SDL_GetError says why
    // The macro expands to a static declaration followed by a return, so it has to end a function
    // body and cannot hang off an unbraced if.
    DUNE_SDL_FORWARD(SDL_InitSubSystem, flags);
}
Uint32 SDL_WasInit(Uint32 flags) {
    if (!dune::loadedYet()) return 0;
    DUNE_SDL_FORWARD(SDL_WasInit, flags);
}
void SDL_QuitSubSystem(Uint32 flags) {
    // With nothing loaded there is nothing to shut down, so clean-up code can run in a headless
    // run without pulling SDL in.
    if (!dune::loadedYet()) return;
    DUNE_SDL_FORWARD(SDL_QuitSubSystem, flags);
}
const char* SDL_GetError(void) {
    // Before a load attempt this is an empty string; after a failed one it is the text built from
    // dlerror().
    if (!dune::loadedYet()) return dune::loadError();
    DUNE_SDL_FORWARD(SDL_GetError);
}
char* SDL_GetBasePath(void) {
    // Unlike the two calls above, this one may start the load; null is also what SDL itself
    // returns when it has no path.
    if (!dune::usable()) return nullptr;
    DUNE_SDL_FORWARD(SDL_GetBasePath);
}
void SDL_free(void* mem) {
    // Freeing null must not load the library, for instance after SDL_GetBasePath returned null
    // because the load failed.
    if (!mem) return;
    DUNE_SDL_FORWARD(SDL_free, mem);
}
void* SDL_calloc(size_t nmemb, size_t size) { DUNE_SDL_FORWARD(SDL_calloc, nmemb, size); }

// ---------------------------------------------------------------- window and GL context
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    // From here on the forwarders have no fallback: if the library cannot be loaded, function()
    // prints the SDL function's name and aborts. Callers have to see SDL_InitSubSystem succeed
    // first.
    DUNE_SDL_FORWARD(SDL_CreateWindow, title, x, y, w, h, flags);
}
void SDL_DestroyWindow(SDL_Window* window) { DUNE_SDL_FORWARD(SDL_DestroyWindow, window); }
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) { DUNE_SDL_FORWARD(SDL_GetWindowSize, window, w, h); }
int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) { DUNE_SDL_FORWARD(SDL_SetWindowFullscreen, window, flags); }
const char* SDL_GetCurrentVideoDriver(void) { DUNE_SDL_FORWARD(SDL_GetCurrentVideoDriver); }
void SDL_EnableScreenSaver(void) { DUNE_SDL_FORWARD(SDL_EnableScreenSaver); }
void SDL_DisableScreenSaver(void) { DUNE_SDL_FORWARD(SDL_DisableScreenSaver); }
int SDL_SetClipboardText(const char* text) { DUNE_SDL_FORWARD(SDL_SetClipboardText, text); }
int SDL_GL_SetAttribute(SDL_GLattr attr, int value) { DUNE_SDL_FORWARD(SDL_GL_SetAttribute, attr, value); }
SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) { DUNE_SDL_FORWARD(SDL_GL_CreateContext, window); }
void SDL_GL_DeleteContext(SDL_GLContext context) { DUNE_SDL_FORWARD(SDL_GL_DeleteContext, context); }
int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) { DUNE_SDL_FORWARD(SDL_GL_MakeCurrent, window, context); }
SDL_Window* SDL_GL_GetCurrentWindow(void) { DUNE_SDL_FORWARD(SDL_GL_GetCurrentWindow); }
void SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) { DUNE_SDL_FORWARD(SDL_GL_GetDrawableSize, window, w, h); }
int SDL_GL_SetSwapInterval(int interval) { DUNE_SDL_FORWARD(SDL_GL_SetSwapInterval, interval); }
void SDL_GL_SwapWindow(SDL_Window* window) { DUNE_SDL_FORWARD(SDL_GL_SwapWindow, window); }

// ---------------------------------------------------------------- events, keyboard, mouse
int SDL_PollEvent(SDL_Event* event) { DUNE_SDL_FORWARD(SDL_PollEvent, event); }
int SDL_PushEvent(SDL_Event* event) { DUNE_SDL_FORWARD(SDL_PushEvent, event); }
int SDL_WaitEventTimeout(SDL_Event* event, int timeout) { DUNE_SDL_FORWARD(SDL_WaitEventTimeout, event, timeout); }
void SDL_AddEventWatch(SDL_EventFilter filter, void* userdata) { DUNE_SDL_FORWARD(SDL_AddEventWatch, filter, userdata); }
void SDL_DelEventWatch(SDL_EventFilter filter, void* userdata) { DUNE_SDL_FORWARD(SDL_DelEventWatch, filter, userdata); }
const Uint8* SDL_GetKeyboardState(int* numkeys) { DUNE_SDL_FORWARD(SDL_GetKeyboardState, numkeys); }
Uint32 SDL_GetMouseState(int* x, int* y) { DUNE_SDL_FORWARD(SDL_GetMouseState, x, y); }
SDL_Window* SDL_GetMouseFocus(void) { DUNE_SDL_FORWARD(SDL_GetMouseFocus); }

// ---------------------------------------------------------------- game controllers and sensors
int SDL_NumJoysticks(void) { DUNE_SDL_FORWARD(SDL_NumJoysticks); }
SDL_bool SDL_IsGameController(int joystick_index) { DUNE_SDL_FORWARD(SDL_IsGameController, joystick_index); }
SDL_JoystickID SDL_JoystickGetDeviceInstanceID(int device_index) { DUNE_SDL_FORWARD(SDL_JoystickGetDeviceInstanceID, device_index); }
SDL_JoystickID SDL_JoystickInstanceID(SDL_Joystick* joystick) { DUNE_SDL_FORWARD(SDL_JoystickInstanceID, joystick); }
SDL_GameController* SDL_GameControllerOpen(int joystick_index) { DUNE_SDL_FORWARD(SDL_GameControllerOpen, joystick_index); }
void SDL_GameControllerClose(SDL_GameController* gamecontroller) { DUNE_SDL_FORWARD(SDL_GameControllerClose, gamecontroller); }
SDL_Joystick* SDL_GameControllerGetJoystick(SDL_GameController* gamecontroller) {
    DUNE_SDL_FORWARD(SDL_GameControllerGetJoystick, gamecontroller);
}
Uint8 SDL_GameControllerGetButton(SDL_GameController* gamecontroller, SDL_GameControllerButton button) {
    DUNE_SDL_FORWARD(SDL_GameControllerGetButton, gamecontroller, button);
}
Sint16 SDL_GameControllerGetAxis(SDL_GameController* gamecontroller, SDL_GameControllerAxis axis) {
    DUNE_SDL_FORWARD(SDL_GameControllerGetAxis, gamecontroller, axis);
}
int SDL_NumSensors(void) { DUNE_SDL_FORWARD(SDL_NumSensors); }
SDL_SensorType SDL_SensorGetDeviceType(int device_index) { DUNE_SDL_FORWARD(SDL_SensorGetDeviceType, device_index); }
SDL_Sensor* SDL_SensorOpen(int device_index) { DUNE_SDL_FORWARD(SDL_SensorOpen, device_index); }
int SDL_SensorGetData(SDL_Sensor* sensor, float* data, int num_values) { DUNE_SDL_FORWARD(SDL_SensorGetData, sensor, data, num_values); }
void SDL_SensorClose(SDL_Sensor* sensor) { DUNE_SDL_FORWARD(SDL_SensorClose, sensor); }

}  // extern "C"

#else  // the browser build links SDL in

namespace dune {
// SDL is part of the program here, so it counts as loaded from the start and preloading has
// nothing to do.
bool SdlLibrary::loaded() { return true; }
std::string SdlLibrary::error() { return {}; }
void SdlLibrary::preload() {}
}  // namespace dune

#endif
