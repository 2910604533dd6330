// CPU time to mix one second of audio (44100 frames) with 32 voices, through
// the memory capture driver.  The time per iteration is the CPU time per
// second of audio; "cpu_percent" is that as a share of real time.
#include "fmod_standin.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// One second of a 16-bit stereo tone at `rate`, written as a WAV file.
std::string write_tone(int rate) {
    std::string path = "fmodex_bench_" + std::to_string(rate) + ".wav";
    std::vector<int16_t> s((size_t)rate * 2);
    for (int i = 0; i < rate; ++i) s[i * 2] = s[i * 2 + 1] = (int16_t)(8000 * std::sin(i * 0.05));
    FILE *f = std::fopen(path.c_str(), "wb");
    auto w = [&](uint32_t v, int n) { for (int k = 0; k < n; ++k) std::fputc((int)(v >> (8 * k)) & 0xFF, f); };
    uint32_t data = (uint32_t)s.size() * 2;
    std::fputs("RIFF", f); w(36 + data, 4); std::fputs("WAVEfmt ", f);
    w(16, 4); w(1, 2); w(2, 2); w(rate, 4); w(rate * 4, 4); w(4, 2); w(16, 2);
    std::fputs("data", f); w(data, 4);
    std::fwrite(s.data(), 2, s.size(), f);
    std::fclose(f);
    return path;
}

void mix_32_voices(benchmark::State &state) {
    const int source_rate = (int)state.range(0);
    const auto resampler = (FMOD_DSP_RESAMPLER)state.range(1);
    FMOD_SYSTEM *sys = nullptr;
    FMOD_System_Create(&sys);
    FMOD_System_SetDriver(sys, 1);
    FMOD_System_SetSoftwareFormat(sys, 44100, FMOD_SOUND_FORMAT_PCM16, 0, 0, resampler);
    FMOD_System_Init(sys, 32, FMOD_INIT_NORMAL, nullptr);
    FMOD_SOUND *snd = nullptr;
    if (FMOD_System_CreateSound(sys, write_tone(source_rate).c_str(), FMOD_LOOP_NORMAL | FMOD_2D, nullptr, &snd) != FMOD_OK) {
        state.SkipWithError("cannot create the sound");
        return;
    }
    for (int i = 0; i < 32; ++i) {
        FMOD_CHANNEL *c = nullptr;
        FMOD_System_PlaySound(sys, FMOD_CHANNEL_FREE, snd, 0, &c);
        FMOD_Channel_SetVolume(c, 1.0f / 32);
        FMOD_Channel_SetPan(c, (i - 16) / 16.0f);
    }
    std::vector<int16_t> out(44100 * 2);
    auto cpu = [] {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec + ts.tv_nsec * 1e-9;
    };
    double t0 = cpu();
    for (auto _ : state) {
        KVZFMOD_System_MixCapture(sys, out.data(), 44100);
        benchmark::DoNotOptimize(out.data());
    }
    double per_second = (cpu() - t0) / (double)state.iterations();
    state.counters["cpu_ms_per_audio_s"] = per_second * 1000.0;
    state.counters["cpu_percent"] = per_second * 100.0;
    FMOD_System_Release(sys);
}

}  // namespace

// (source rate, resampler): same rate, and 22050 Hz sources resampled linearly and cubically.
BENCHMARK(mix_32_voices)->Args({44100, FMOD_DSP_RESAMPLER_LINEAR})->Args({22050, FMOD_DSP_RESAMPLER_LINEAR})
    ->Args({22050, FMOD_DSP_RESAMPLER_CUBIC})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
