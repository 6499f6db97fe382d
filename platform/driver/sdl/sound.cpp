// Tones for beep(): a square wave queued on an SDL audio device opened at the
// first beep. SDL_QueueAudio returns at once, so the caller never waits for
// the tone. Without a real sound device every beep is silent: SDL's "dummy"
// and "disk" outputs are refused, and no device means no output at all.
#include <cstring>
#include <mutex>
#include <vector>

#include "driver/sdl/sdl_internal.h"

namespace driver::sdl {
namespace {

constexpr int kRate = 44100;
constexpr int16_t kAmplitude = 6000;
// Longer requests are cut: a runaway length must not queue minutes of sound.
constexpr uint32_t kLongestMs = 10000;

struct Sound {
  std::mutex mu;
  bool tried = false;
  SDL_AudioDeviceID device = 0;
};
Sound sound;

bool IsRealOutput(const char* driverName) {
  return driverName && std::strcmp(driverName, "dummy") != 0 && std::strcmp(driverName, "disk") != 0;
}

SDL_AudioDeviceID OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  if (!IsRealOutput(SDL_GetCurrentAudioDriver()) || SDL_GetNumAudioDevices(0) <= 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  SDL_PauseAudioDevice(device, 0);
  return device;
}

std::vector<int16_t> SquareWave(uint32_t hz, uint32_t ms) {
  std::vector<int16_t> samples(size_t(kRate) * SDL_min(ms, kLongestMs) / 1000);
  // Half a period in samples, at least one so very high tones stay audible noise, not silence.
  uint64_t half = SDL_max(uint64_t(kRate) / (2 * uint64_t(hz)), uint64_t(1));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / half) % 2 ? -kAmplitude : kAmplitude;
  return samples;
}

}  // namespace

void Beep(uint32_t hz, uint32_t ms) {
  if (hz == 0 || ms == 0) return;
  std::lock_guard<std::mutex> lock(sound.mu);
  if (!sound.tried) {
    sound.tried = true;
    sound.device = OpenDevice();
  }
  if (!sound.device) return;
  std::vector<int16_t> samples = SquareWave(hz, ms);
  SDL_QueueAudio(sound.device, samples.data(), uint32_t(samples.size() * sizeof(int16_t)));
}

void CloseSound() {
  std::lock_guard<std::mutex> lock(sound.mu);
  if (sound.device) {
    SDL_CloseAudioDevice(sound.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  sound.device = 0;
  sound.tried = false;
}

}  // namespace driver::sdl
