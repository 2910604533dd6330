// The audio device: SDL 1.2 audio in the Linux build, waveOut in the
// Windows build.  Both pull blocks from fill_output_block on their own
// thread, in the system's rate, channel count and device_format.
#include "fmx_internal.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#include <mmsystem.h>
#else
#include <SDL/SDL.h>
#endif

namespace fmx {

namespace {

// Frames of one block: the DSP buffer length rounded up to a power of two
// (64 to 32768 frames), as SDL asks for.
unsigned block_frames(const System *s) {
    unsigned frames = 64;
    while (frames < s->dsp_length && frames < 32768) frames <<= 1;
    return frames;
}

}  // namespace

#ifdef _WIN32

// waveOut with a ring of blocks; a thread woken by the driver's event
// refills each block the driver has played and queues it again.
struct Device {
    HWAVEOUT out = nullptr;
    HANDLE done = nullptr;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<WAVEHDR> headers;
    std::thread thread;
    bool unsigned8 = false;
};

namespace {

constexpr int kBlocks = 4;

void refill(System *s, Device *d, WAVEHDR &h) {
    fill_output_block(s, h.lpData, (int)h.dwBufferLength);
    // 8-bit WAVE samples are unsigned; the mixer's are signed.
    if (d->unsigned8)
        for (DWORD i = 0; i < h.dwBufferLength; ++i) h.lpData[i] = (char)(h.lpData[i] ^ 0x80);
    waveOutWrite(d->out, &h, sizeof h);
}

void device_loop(System *s, Device *d) {
    for (WAVEHDR &h : d->headers) refill(s, d, h);
    while (!s->closing) {
        WaitForSingleObject(d->done, 20);
        for (WAVEHDR &h : d->headers)
            if (!s->closing && (h.dwFlags & WHDR_DONE)) refill(s, d, h);
    }
}

void release(Device *d) {
    if (d->out) {
        waveOutReset(d->out);  // hands back every queued block
        for (WAVEHDR &h : d->headers)
            if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(d->out, &h, sizeof h);
        waveOutClose(d->out);
    }
    if (d->done) CloseHandle(d->done);
    delete d;
}

}  // namespace

bool device_open(System *s) {
    WAVEFORMATEX wf{};
    wf.wFormatTag = WAVE_FORMAT_PCM;
    wf.nChannels = (WORD)s->out_channels();
    wf.nSamplesPerSec = (DWORD)s->rate;
    wf.wBitsPerSample = device_format(s) == FMOD_SOUND_FORMAT_PCM8 ? 8 : 16;
    wf.nBlockAlign = (WORD)device_frame_bytes(s);
    wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
    Device *d = new Device;
    d->unsigned8 = wf.wBitsPerSample == 8;
    d->done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!d->done || waveOutOpen(&d->out, WAVE_MAPPER, &wf, (DWORD_PTR)d->done, 0, CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        d->out = nullptr;
        release(d);
        return false;
    }
    size_t bytes = (size_t)block_frames(s) * wf.nBlockAlign;
    d->blocks.assign(kBlocks, std::vector<uint8_t>(bytes));
    d->headers.assign(kBlocks, WAVEHDR{});
    for (int i = 0; i < kBlocks; ++i) {
        WAVEHDR &h = d->headers[i];
        h.lpData = reinterpret_cast<LPSTR>(d->blocks[i].data());
        h.dwBufferLength = (DWORD)bytes;
        if (waveOutPrepareHeader(d->out, &h, sizeof h) != MMSYSERR_NOERROR) {
            release(d);
            return false;
        }
    }
    s->device = d;
    d->thread = std::thread(device_loop, s, d);
    return true;
}

void device_close(System *s) {
    Device *d = s->device;
    if (!d) return;
    if (d->thread.joinable()) d->thread.join();
    release(d);
    s->device = nullptr;
}

const char *device_name() { return "waveOut audio output"; }

#else

// SDL 1.2 has one audio device, opened with SDL_OpenAudio.
struct Device {
    bool audio_ours = false;  // the audio subsystem was started here
};

namespace {

void sdl_callback(void *userdata, Uint8 *stream, int len) {
    fill_output_block(static_cast<System *>(userdata), stream, len);
}

}  // namespace

bool device_open(System *s) {
    Device d;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        d.audio_ours = true;
    }
    SDL_AudioSpec want{};
    want.freq = s->rate;
    want.format = device_format(s) == FMOD_SOUND_FORMAT_PCM8 ? AUDIO_S8 : AUDIO_S16SYS;
    want.channels = (Uint8)s->out_channels();
    want.samples = (Uint16)block_frames(s);
    want.callback = sdl_callback;
    want.userdata = s;
    if (SDL_OpenAudio(&want, nullptr) != 0) {
        if (d.audio_ours) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s->device = new Device(d);
    SDL_PauseAudio(0);
    return true;
}

void device_close(System *s) {
    Device *d = s->device;
    if (!d) return;
    SDL_CloseAudio();  // waits for the audio thread, which gives up on the lock
    if (d->audio_ours && SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete d;
    s->device = nullptr;
}

const char *device_name() { return "SDL audio output"; }

#endif

}  // namespace fmx
