/*
 * Turns each message into one string and hands it to the sink, or to stderr when none is set. The
 * on/off switch is tested by the entry points, not by the shared output step, which is how error()
 * gets through while print() and SDL's messages stop.
 */
#include "engine/core/Log.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine::log {
namespace {

#ifdef QV_RELEASE
bool g_enabled = false;  // a release build is silent until the game asks for its debug output
#else
bool g_enabled = true;
#endif
std::function<void(const std::string&)> g_sink;

void emit(const std::string& line) {
  if (g_sink) {
    g_sink(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void sdlOutput(void*, int, SDL_LogPriority, const char* message) {
  if (g_enabled) emit(std::string("SDL: ") + message);
}

}  // namespace

void setEnabled(bool on) { g_enabled = on; }
bool enabled() { return g_enabled; }

namespace {

void emitf(const char* fmt, va_list ap) {
  // Measuring uses up an argument list, so it works on a copy and leaves ap fresh for the real
  // formatting.
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string line;
  if (n > 0) {
    // One extra byte holds the terminator: "abc" gives n = 3, a buffer of 4 and a line of 3.
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, ap);
    line.assign(buf.data(), static_cast<std::size_t>(n));
  }
  emit(line);
}

}  // namespace

void print(const char* fmt, ...) {
  if (!g_enabled) return;
  va_list ap;
  va_start(ap, fmt);
  emitf(fmt, ap);
  va_end(ap);
}

void error(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  emitf(fmt, ap);
  va_end(ap);
}

void setSink(std::function<void(const std::string&)> sink) { g_sink = std::move(sink); }

void captureSdlLog() { SDL_LogSetOutputFunction(&sdlOutput, nullptr); }

}  // namespace engine::log
