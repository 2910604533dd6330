// Registration of the sound module: 36 integer constants, the two script
// types, the globals (the channel flags and the two set-up structures), 227
// function records and the init, frame and release hooks.
#include "sound_internal.h"

// The declarations name the script-callable handlers; the tables after them tie those handlers to
// script signatures and add the constants, types, globals and hooks the module offers. At load,
// the exported entry point hands all the tables to the registrar in one call. A handler takes no C
// parameters and gets its script arguments from the runtime, so a signature string and its handler
// must agree on number and kind of arguments. The 227 records lead to 192 handlers, because
// overloads and older names share code. Test builds also export two functions that swap the fade
// clock and the version query.
SND_SCRIPT_FN(audio_get_memoryusage);
SND_SCRIPT_FN(audio_is_muted);
SND_SCRIPT_FN(audio_mute);
// Registered both without an argument and with one integer, so the handler has to tell from the
// call itself whether there is an argument to pop.
SND_SCRIPT_FN(audio_refresh_setup);
SND_SCRIPT_FN(audio_unmute);
SND_SCRIPT_FN(audiolib_get_cdchannels);
SND_SCRIPT_FN(audiolib_get_cdsloaded);
SND_SCRIPT_FN(audiolib_get_cdsplaying);
SND_SCRIPT_FN(audiolib_get_channelsplaying);
// The one audiolib query that takes an argument: the script passes a pointer to its
// audio_cpu_usage record, and a float comes back as the direct result.
SND_SCRIPT_FN(audiolib_get_cpuusage);
SND_SCRIPT_FN(audiolib_get_driver);
SND_SCRIPT_FN(audiolib_get_drivername);
SND_SCRIPT_FN(audiolib_get_hardwarechannels);
// Unlike the seven other memory queries, this one takes no audio_memory_usage record and gives
// only a DW result. A handler that popped a pointer here would take something the script never
// pushed.
SND_SCRIPT_FN(audiolib_get_memoryusage);
SND_SCRIPT_FN(audiolib_get_numcddrives);
SND_SCRIPT_FN(audiolib_get_numdrivers);
SND_SCRIPT_FN(audiolib_get_softwarechannels);
SND_SCRIPT_FN(audiolib_get_songchannels);
SND_SCRIPT_FN(audiolib_get_songsloaded);
SND_SCRIPT_FN(audiolib_get_songsplaying);
SND_SCRIPT_FN(audiolib_get_soundchannels);
SND_SCRIPT_FN(audiolib_get_soundsloaded);
SND_SCRIPT_FN(audiolib_get_soundsplaying);
SND_SCRIPT_FN(cd_get_length);
SND_SCRIPT_FN(cd_get_lengthms);
SND_SCRIPT_FN(cd_get_memoryusage);
SND_SCRIPT_FN(cd_get_name);
SND_SCRIPT_FN(cd_get_numtracks);
SND_SCRIPT_FN(cd_get_pan);
SND_SCRIPT_FN(cd_get_speed);
SND_SCRIPT_FN(cd_get_volume);
// Reached as play_cd(I,I), cd_play(I,I) and cd_play(I,I,I), so the third integer is optional and
// needs a default inside the handler.
SND_SCRIPT_FN(cd_play);
// The CD setters take two integers, while the sound_set_ and song_set_ handlers take three. Code
// copied from one family to the other would pop the wrong number of arguments.
SND_SCRIPT_FN(cd_set_pan);
SND_SCRIPT_FN(cd_set_speed);
SND_SCRIPT_FN(cd_set_volume);
SND_SCRIPT_FN(cdchannel_fade);
SND_SCRIPT_FN(cdchannel_fade_in);
SND_SCRIPT_FN(cdchannel_fade_out);
SND_SCRIPT_FN(cdchannel_get_drive);
SND_SCRIPT_FN(cdchannel_get_frequency);
SND_SCRIPT_FN(cdchannel_get_memoryusage);
SND_SCRIPT_FN(cdchannel_get_mode);
SND_SCRIPT_FN(cdchannel_get_pan);
SND_SCRIPT_FN(cdchannel_get_speed);
SND_SCRIPT_FN(cdchannel_get_tracklength);
SND_SCRIPT_FN(cdchannel_get_tracklengthms);
SND_SCRIPT_FN(cdchannel_get_trackname);
SND_SCRIPT_FN(cdchannel_get_trackplaying);
SND_SCRIPT_FN(cdchannel_get_tracktime);
SND_SCRIPT_FN(cdchannel_get_tracktimems);
SND_SCRIPT_FN(cdchannel_get_volume);
SND_SCRIPT_FN(cdchannel_is_fading);
SND_SCRIPT_FN(cdchannel_is_muted);
SND_SCRIPT_FN(cdchannel_is_paused);
// The older is_playing_cd() passes no channel and cdchannel_is_playing accepts none or one, so the
// handler must choose a channel itself when none is given. The same holds for cdchannel_stop,
// which also serves stop_cd().
SND_SCRIPT_FN(cdchannel_is_playing);
SND_SCRIPT_FN(cdchannel_mute);
SND_SCRIPT_FN(cdchannel_pause);
SND_SCRIPT_FN(cdchannel_resume);
SND_SCRIPT_FN(cdchannel_set_pan);
SND_SCRIPT_FN(cdchannel_set_speed);
SND_SCRIPT_FN(cdchannel_set_time);
SND_SCRIPT_FN(cdchannel_set_timems);
SND_SCRIPT_FN(cdchannel_set_track);
SND_SCRIPT_FN(cdchannel_set_volume);
SND_SCRIPT_FN(cdchannel_stop);
SND_SCRIPT_FN(cdchannel_unmute);
// Has its own handler, whereas change_sound(I,I,I) is only another name for soundchannel_change. A
// change to one of the two does not reach the other.
SND_SCRIPT_FN(change_channel);
// load_pcm and load_wav have handlers of their own, and so do the matching unload calls; they are
// not records of sound_load and sound_unload. A change to how sounds are loaded or freed therefore
// has to be checked against all three pairs.
SND_SCRIPT_FN(pcm_load);
SND_SCRIPT_FN(pcm_unload);
SND_SCRIPT_FN(reset_sound);
SND_SCRIPT_FN(set_volume);
SND_SCRIPT_FN(song_get_channelvolume);
SND_SCRIPT_FN(song_get_format);
SND_SCRIPT_FN(song_get_frequency);
SND_SCRIPT_FN(song_get_length);
SND_SCRIPT_FN(song_get_lengthms);
SND_SCRIPT_FN(song_get_loop);
SND_SCRIPT_FN(song_get_loopcount);
SND_SCRIPT_FN(song_get_memoryusage);
SND_SCRIPT_FN(song_get_name);
SND_SCRIPT_FN(song_get_numchannels);
SND_SCRIPT_FN(song_get_numorders);
SND_SCRIPT_FN(song_get_numpatterns);
SND_SCRIPT_FN(song_get_pan);
SND_SCRIPT_FN(song_get_pansep);
SND_SCRIPT_FN(song_get_size);
SND_SCRIPT_FN(song_get_speed);
SND_SCRIPT_FN(song_get_type);
SND_SCRIPT_FN(song_get_volume);
SND_SCRIPT_FN(song_is_channelmuted);
// Serves load_song(S,I) and the three song_load forms, so after the file name there may be zero,
// one or two integers. load_song(S,I) arrives exactly like song_load(S,I), and the handler cannot
// tell the two apart by their arguments.
SND_SCRIPT_FN(song_load);
SND_SCRIPT_FN(song_mutechannel);
SND_SCRIPT_FN(song_play);
SND_SCRIPT_FN(song_set_channelvolume);
SND_SCRIPT_FN(song_set_loop);
SND_SCRIPT_FN(song_set_loopcount);
SND_SCRIPT_FN(song_set_pan);
SND_SCRIPT_FN(song_set_speed);
SND_SCRIPT_FN(song_set_volume);
SND_SCRIPT_FN(song_unload);
SND_SCRIPT_FN(song_unmutechannel);
SND_SCRIPT_FN(songchannel_fade);
SND_SCRIPT_FN(songchannel_fade_in);
SND_SCRIPT_FN(songchannel_fade_out);
SND_SCRIPT_FN(songchannel_get_frequency);
SND_SCRIPT_FN(songchannel_get_loop);
SND_SCRIPT_FN(songchannel_get_loopcount);
SND_SCRIPT_FN(songchannel_get_memoryusage);
SND_SCRIPT_FN(songchannel_get_numrows);
SND_SCRIPT_FN(songchannel_get_order);
SND_SCRIPT_FN(songchannel_get_pan);
SND_SCRIPT_FN(songchannel_get_pattern);
// Registered with and without a channel and also as get_song_pos(), so an absent argument is a
// normal call here. songchannel_get_row follows the same pattern with get_song_line(), but the
// sound counterpart soundchannel_get_pos always takes a channel.
SND_SCRIPT_FN(songchannel_get_pos);
SND_SCRIPT_FN(songchannel_get_row);
SND_SCRIPT_FN(songchannel_get_song);
SND_SCRIPT_FN(songchannel_get_speed);
SND_SCRIPT_FN(songchannel_get_time);
SND_SCRIPT_FN(songchannel_get_timems);
SND_SCRIPT_FN(songchannel_get_volume);
SND_SCRIPT_FN(songchannel_is_fading);
SND_SCRIPT_FN(songchannel_is_muted);
SND_SCRIPT_FN(songchannel_is_paused);
SND_SCRIPT_FN(songchannel_is_playing);
SND_SCRIPT_FN(songchannel_mute);
SND_SCRIPT_FN(songchannel_pause);
SND_SCRIPT_FN(songchannel_resume);
SND_SCRIPT_FN(songchannel_set_loop);
SND_SCRIPT_FN(songchannel_set_loopcount);
SND_SCRIPT_FN(songchannel_set_pan);
// Accepts one integer (also as set_song_pos) or two. The meaning of the first integer popped
// therefore depends on the argument count, which must be looked at before any value is used.
// soundchannel_set_pos has only the two-integer form.
SND_SCRIPT_FN(songchannel_set_pos);
SND_SCRIPT_FN(songchannel_set_speed);
SND_SCRIPT_FN(songchannel_set_time);
SND_SCRIPT_FN(songchannel_set_timems);
SND_SCRIPT_FN(songchannel_set_volume);
SND_SCRIPT_FN(songchannel_stop);
SND_SCRIPT_FN(songchannel_unmute);
SND_SCRIPT_FN(sound_get_format);
SND_SCRIPT_FN(sound_get_frequency);
SND_SCRIPT_FN(sound_get_length);
SND_SCRIPT_FN(sound_get_lengthms);
SND_SCRIPT_FN(sound_get_loop);
SND_SCRIPT_FN(sound_get_loopcount);
SND_SCRIPT_FN(sound_get_memoryusage);
SND_SCRIPT_FN(sound_get_name);
SND_SCRIPT_FN(sound_get_pan);
SND_SCRIPT_FN(sound_get_size);
SND_SCRIPT_FN(sound_get_speed);
SND_SCRIPT_FN(sound_get_type);
SND_SCRIPT_FN(sound_get_volume);
SND_SCRIPT_FN(sound_load);
// The widest overload set in the module: sound_play takes one to six integers, and the older
// sound(I,I,I) is the same call as the three-integer form. Any argument after the first can be
// missing, so a new parameter belongs at the end, with its own record and a default for the
// shorter forms.
SND_SCRIPT_FN(sound_play);
SND_SCRIPT_FN(sound_reserve_channels);
SND_SCRIPT_FN(sound_set_loop);
SND_SCRIPT_FN(sound_set_loopcount);
SND_SCRIPT_FN(sound_set_pan);
SND_SCRIPT_FN(sound_set_speed);
SND_SCRIPT_FN(sound_set_volume);
SND_SCRIPT_FN(sound_unload);
// Also registered as change_sound(I,I,I), so a change in its argument order would alter both
// script names at once.
SND_SCRIPT_FN(soundchannel_change);
SND_SCRIPT_FN(soundchannel_fade);
SND_SCRIPT_FN(soundchannel_fade_in);
SND_SCRIPT_FN(soundchannel_fade_out);
SND_SCRIPT_FN(soundchannel_get_frequency);
SND_SCRIPT_FN(soundchannel_get_loop);
SND_SCRIPT_FN(soundchannel_get_loopcount);
SND_SCRIPT_FN(soundchannel_get_memoryusage);
SND_SCRIPT_FN(soundchannel_get_pan);
SND_SCRIPT_FN(soundchannel_get_pos);
SND_SCRIPT_FN(soundchannel_get_sound);
SND_SCRIPT_FN(soundchannel_get_speed);
SND_SCRIPT_FN(soundchannel_get_time);
SND_SCRIPT_FN(soundchannel_get_timems);
SND_SCRIPT_FN(soundchannel_get_volume);
SND_SCRIPT_FN(soundchannel_is_fading);
SND_SCRIPT_FN(soundchannel_is_muted);
SND_SCRIPT_FN(soundchannel_is_paused);
SND_SCRIPT_FN(soundchannel_is_playing);
SND_SCRIPT_FN(soundchannel_mute);
SND_SCRIPT_FN(soundchannel_pause);
SND_SCRIPT_FN(soundchannel_resume);
SND_SCRIPT_FN(soundchannel_set_loop);
SND_SCRIPT_FN(soundchannel_set_loopcount);
SND_SCRIPT_FN(soundchannel_set_pan);
SND_SCRIPT_FN(soundchannel_set_pos);
SND_SCRIPT_FN(soundchannel_set_speed);
SND_SCRIPT_FN(soundchannel_set_time);
SND_SCRIPT_FN(soundchannel_set_timems);
SND_SCRIPT_FN(soundchannel_set_volume);
// Always gets a channel, both as soundchannel_stop(I) and as stop_sound(I). The song and CD
// versions also have a form without arguments, so the three stop handlers do not share one calling
// pattern.
SND_SCRIPT_FN(soundchannel_stop);
SND_SCRIPT_FN(soundchannel_unmute);
SND_SCRIPT_FN(wav_load);
SND_SCRIPT_FN(wav_unload);

// Script names for plain numbers; a handler receives the number and not the name, so a value
// changed here must be changed wherever it is interpreted. Several names share a value: fast_mixer
// and audio_mixer_linearinterpolation are both 1. The 33 of audio_bits_32float is a code that
// keeps float output apart from 32-bit integer output, not a width. The CD modes combine as bits:
// continuous 1 plus looped 2 gives 3. The all_ names are -1, which can never be a valid array
// index. The row with a NULL name closes the table and must stay last.
static const __KVZIntConstant__ kConstants[] = {
    {"audio_driver_default", 0},
    {"fast_mixer", 1},
    {"quality_mixer", 2},
    {"audio_mixer_maxinterpolation", -1},
    {"audio_mixer_nointerpolation", 0},
    {"audio_mixer_linearinterpolation", 1},
    {"audio_mixer_cubicinterpolation", 2},
    {"audio_mixer_splineinterpolation", 3},
    {"audio_rate_8000", 8000},
    {"audio_rate_11025", 11025},
    {"audio_rate_22050", 22050},
    {"audio_rate_33075", 33075},
    {"audio_rate_44100", 44100},
    {"audio_rate_48000", 48000},
    {"audio_rate_65535", 65535},
    {"audio_rate_96000", 96000},
    {"audio_rate_192000", 192000},
    {"sound_bits_8", 8},
    {"sound_bits_16", 16},
    {"audio_bits_8", 8},
    {"audio_bits_16", 16},
    {"audio_bits_24", 24},
    {"audio_bits_32", 32},
    {"audio_bits_32float", 33},
    {"audio_speaker_mono", 1},
    {"audio_speaker_stereo", 2},
    {"refresh_audio_engine", 0},
    {"refresh_audio_volume", 1},
    {"cd_playonce", 0},
    {"cd_playcontinuous", 1},
    {"cd_playlooped", 2},
    {"cd_playcontinuouslooped", 3},
    {"all_sound", -1},
    {"all_song", -1},
    {"all_cd", -1},
    {"all_channel", -1},
    {NULL, 0},
};

// Script declarations of the two records that the usage queries fill, five floats and 47 dwords. A
// pointer to the second is cast straight to FMOD_MEMORY_USAGE_DETAILS in sound_internal.h, with no
// conversion of fields. Order, width and number of the dwords therefore have to follow the
// engine's structure: a field moved here shows the script the wrong figure, and a field dropped
// leaves the record shorter than what is written through the pointer. The compiler sees only a
// string and checks none of this.
static const char kTypes[] =
    "type audio_cpu_usage float dsp;float stream;float geometry;float update;float total;end type audio_memory_usage dword other;dword stringdata;dword system;dword plugins;dword output;dword channel;dword channelgroup;dword codec;dword file;dword sound;dword secondaryram;dword soundgroup;dword streambuffer;dword dspconnection;dword dsp;dword dspcodec;dword profile;dword recordbuffer;dword reverb;dword reverbchannelprops;dword geometry;dword syncpoint;dword eventsystem;dword musicsystem;dword fev;dword memoryfsb;dword eventproject;dword eventgroupi;dword soundbankclass;dword soundbanklist;dword streaminstance;dword sounddefclass;dword sounddefdefclass;dword sounddefpool;dword reverbdef;dword eventreverb;dword eventinstance;dword eventinstance_complex;dword eventinstance_simple;dword eventinstance_layer;dword eventinstance_sound;dword eventenvelope;dword eventenvelopedef;dword eventparameter;dword eventcategory;dword eventenvelopepoint;dword eventinstancepool;end ";

// Declares the script's side of memory that the module also reads as C data. channel[304] equals
// kChannelFlags: sounds use 0 to 255, songs 256 to 279 and CDs 280 to 303. The 15 fields of
// audio_setup stand in the same order as the first 15 of __KVZAudioSetup__, and the six after them
// exist only in the module. The 11 fields of setup match __KVZSetup__ in the same way. Add, remove
// or reorder a field in both places, and keep kScriptAudioSetupFields in step. The volume defaults
// of 256 mean FMOD volume 1.0.
static const char kGlobals[] =
    "int channel[304];struct audio_setup int driver         = 0;int mixer          = 1;int mixerbuffer    = 1024;int mixerlatency   = 4;int streambuffer   = 16384;int rate           = 44100;int bits           = 16;int speaker        = 2;int sound_channels = 64;int song_channels  = 1;int cd_channels    = 1;int master_volume  = 256;int sound_volume   = 256;int song_volume    = 256;int cdaudio_volume = 256;end struct setup int card     = 0;int port     = 0;int irq      = 0;int dma      = 0;int dma2     = 0;int mixer    = 1;int rate     = 44100;int bits     = 16;int master   = 15;int sound_fx = 15;int cd_audio = 15;end ";

// Builds one record and pastes KVZ_ onto the handler name, so FN("load_wav(S,I)", "I", 1,
// wav_load) becomes {"load_wav(S,I)", "I", 1, KVZ_wav_load}. A handler name without a declaration
// above stops the build, but a wrong signature or result string compiles unnoticed. The parameter
// res is only a macro placeholder and has nothing to do with the global FMOD result of that name.
// The macro is undefined after the table so that so short a name does not linger.
#define FN(sig, res, flags, name) {sig, res, flags, KVZ_##name}

static const __KVZFunction__ kFunctions[] = {
    FN("reset_sound()", "I", 1, reset_sound),
    FN("set_volume()", "I", 0, set_volume),
    FN("audio_get_memoryusage(TP(audio_memory_usage))", "DW", 0, audio_get_memoryusage),
    FN("audio_is_muted()", "I", 1, audio_is_muted),
    FN("audio_refresh_setup()", "I", 1, audio_refresh_setup),
    FN("audio_refresh_setup(I)", "I", 1, audio_refresh_setup),
    FN("audio_mute()", "I", 1, audio_mute),
    FN("audio_unmute()", "I", 1, audio_unmute),
    FN("change_channel(I,I,I)", "I", 0, change_channel),
    FN("change_sound(I,I,I)", "I", 0, soundchannel_change),
    FN("is_playing_sound(I)", "I", 0, soundchannel_is_playing),
    FN("load_pcm(S,I)", "I", 1, pcm_load),
    FN("load_wav(S,I)", "I", 1, wav_load),
    FN("sound(I,I,I)", "I", 0, sound_play),
    FN("stop_sound(I)", "I", 0, soundchannel_stop),
    FN("unload_pcm(I)", "I", 0, pcm_unload),
    FN("unload_wav(I)", "I", 0, wav_unload),
    FN("sound_get_format(I)", "S", 0, sound_get_format),
    FN("sound_get_frequency(I)", "I", 0, sound_get_frequency),
    FN("sound_get_length(I)", "I", 0, sound_get_length),
    FN("sound_get_lengthms(I)", "I", 0, sound_get_lengthms),
    FN("sound_get_loop(I)", "I", 0, sound_get_loop),
    FN("sound_get_loopcount(I)", "I", 0, sound_get_loopcount),
    FN("sound_get_memoryusage(I,TP(audio_memory_usage))", "DW", 0, sound_get_memoryusage),
    FN("sound_get_name(I)", "S", 0, sound_get_name),
    FN("sound_get_pan(I)", "I", 0, sound_get_pan),
    FN("sound_get_size(I)", "I", 0, sound_get_size),
    FN("sound_get_speed(I)", "I", 0, sound_get_speed),
    FN("sound_get_type(I)", "S", 0, sound_get_type),
    FN("sound_get_volume(I)", "I", 0, sound_get_volume),
    FN("sound_load(S)", "I", 1, sound_load),
    FN("sound_load(S,I)", "I", 1, sound_load),
    FN("sound_load(S,I,I)", "I", 1, sound_load),
    FN("sound_play(I)", "I", 0, sound_play),
    FN("sound_play(I,I)", "I", 0, sound_play),
    FN("sound_play(I,I,I)", "I", 0, sound_play),
    FN("sound_play(I,I,I,I)", "I", 0, sound_play),
    FN("sound_play(I,I,I,I,I)", "I", 0, sound_play),
    FN("sound_play(I,I,I,I,I,I)", "I", 0, sound_play),
    FN("sound_reserve_channels(I)", "I", 0, sound_reserve_channels),
    FN("sound_set_loop(I,I,I)", "I", 0, sound_set_loop),
    FN("sound_set_loopcount(I,I,I)", "I", 0, sound_set_loopcount),
    FN("sound_set_pan(I,I,I)", "I", 0, sound_set_pan),
    FN("sound_set_speed(I,I,I)", "I", 0, sound_set_speed),
    FN("sound_set_volume(I,I,I)", "I", 0, sound_set_volume),
    FN("sound_unload(I)", "I", 0, sound_unload),
    FN("soundchannel_change(I,I,I)", "I", 0, soundchannel_change),
    FN("soundchannel_fade(I,I,I)", "I", 0, soundchannel_fade),
    FN("soundchannel_fade_in(I)", "I", 0, soundchannel_fade_in),
    FN("soundchannel_fade_out(I)", "I", 0, soundchannel_fade_out),
    FN("soundchannel_get_frequency(I)", "I", 0, soundchannel_get_frequency),
    FN("soundchannel_get_loop(I)", "I", 0, soundchannel_get_loop),
    FN("soundchannel_get_loopcount(I)", "I", 0, soundchannel_get_loopcount),
    FN("soundchannel_get_memoryusage(I,TP(audio_memory_usage))", "DW", 0, soundchannel_get_memoryusage),
    FN("soundchannel_get_pan(I)", "I", 0, soundchannel_get_pan),
    FN("soundchannel_get_pos(I)", "I", 0, soundchannel_get_pos),
    FN("soundchannel_get_sound(I)", "I", 0, soundchannel_get_sound),
    FN("soundchannel_get_speed(I)", "I", 0, soundchannel_get_speed),
    FN("soundchannel_get_time(I)", "I", 0, soundchannel_get_time),
    FN("soundchannel_get_timems(I)", "I", 0, soundchannel_get_timems),
    FN("soundchannel_get_volume(I)", "I", 0, soundchannel_get_volume),
    FN("soundchannel_is_fading(I)", "I", 0, soundchannel_is_fading),
    FN("soundchannel_is_muted(I)", "I", 0, soundchannel_is_muted),
    FN("soundchannel_is_paused(I)", "I", 0, soundchannel_is_paused),
    FN("soundchannel_is_playing(I)", "I", 0, soundchannel_is_playing),
    FN("soundchannel_mute(I)", "I", 0, soundchannel_mute),
    FN("soundchannel_pause(I)", "I", 0, soundchannel_pause),
    FN("soundchannel_resume(I)", "I", 0, soundchannel_resume),
    FN("soundchannel_set_loop(I,I)", "I", 0, soundchannel_set_loop),
    FN("soundchannel_set_loopcount(I,I)", "I", 0, soundchannel_set_loopcount),
    FN("soundchannel_set_pan(I,I)", "I", 0, soundchannel_set_pan),
    FN("soundchannel_set_pos(I,I)", "I", 0, soundchannel_set_pos),
    FN("soundchannel_set_speed(I,I)", "I", 0, soundchannel_set_speed),
    FN("soundchannel_set_time(I,I)", "I", 0, soundchannel_set_time),
    FN("soundchannel_set_timems(I,I)", "I", 0, soundchannel_set_timems),
    FN("soundchannel_set_volume(I,I)", "I", 0, soundchannel_set_volume),
    FN("soundchannel_stop(I)", "I", 0, soundchannel_stop),
    FN("soundchannel_unmute(I)", "I", 0, soundchannel_unmute),
    FN("get_song_line()", "I", 0, songchannel_get_row),
    FN("get_song_pos()", "I", 0, songchannel_get_pos),
    FN("is_playing_song()", "I", 0, songchannel_is_playing),
    FN("load_song(S,I)", "I", 1, song_load),
    FN("set_song_pos(I)", "I", 0, songchannel_set_pos),
    FN("song(I)", "I", 0, song_play),
    FN("stop_song()", "I", 0, songchannel_stop),
    FN("unload_song(I)", "I", 0, song_unload),
    FN("song_get_channelvolume(I,I)", "I", 0, song_get_channelvolume),
    FN("song_get_format(I)", "S", 0, song_get_format),
    FN("song_get_frequency(I)", "I", 0, song_get_frequency),
    FN("song_get_length(I)", "I", 0, song_get_length),
    FN("song_get_lengthms(I)", "I", 0, song_get_lengthms),
    FN("song_get_loop(I)", "I", 0, song_get_loop),
    FN("song_get_loopcount(I)", "I", 0, song_get_loopcount),
    FN("song_get_memoryusage(I,TP(audio_memory_usage))", "DW", 0, song_get_memoryusage),
    FN("song_get_name(I)", "S", 0, song_get_name),
    FN("song_get_numchannels(I)", "I", 0, song_get_numchannels),
    FN("song_get_numorders(I)", "I", 0, song_get_numorders),
    FN("song_get_numpatterns(I)", "I", 0, song_get_numpatterns),
    FN("song_get_pan(I)", "I", 0, song_get_pan),
    FN("song_get_pansep(I)", "I", 0, song_get_pansep),
    FN("song_get_size(I)", "I", 0, song_get_size),
    FN("song_get_speed(I)", "I", 0, song_get_speed),
    FN("song_get_type(I)", "S", 0, song_get_type),
    FN("song_get_volume(I)", "I", 0, song_get_volume),
    FN("song_is_channelmuted(I,I)", "I", 0, song_is_channelmuted),
    FN("song_load(S)", "I", 1, song_load),
    FN("song_load(S,I)", "I", 1, song_load),
    FN("song_load(S,I,I)", "I", 1, song_load),
    FN("song_mutechannel(I,I)", "I", 0, song_mutechannel),
    FN("song_play(I)", "I", 0, song_play),
    FN("song_play(I,I)", "I", 0, song_play),
    FN("song_play(I,I,I)", "I", 0, song_play),
    FN("song_set_channelvolume(I,I,I)", "I", 0, song_set_channelvolume),
    FN("song_set_loop(I,I,I)", "I", 0, song_set_loop),
    FN("song_set_loopcount(I,I,I)", "I", 0, song_set_loopcount),
    FN("song_set_pan(I,I,I)", "I", 0, song_set_pan),
    FN("song_set_speed(I,I,I)", "I", 0, song_set_speed),
    FN("song_set_volume(I,I,I)", "I", 0, song_set_volume),
    FN("song_unload(I)", "I", 0, song_unload),
    FN("song_unmutechannel(I,I)", "I", 0, song_unmutechannel),
    FN("songchannel_fade(I,I,I)", "I", 0, songchannel_fade),
    FN("songchannel_fade_in(I)", "I", 0, songchannel_fade_in),
    FN("songchannel_fade_out(I)", "I", 0, songchannel_fade_out),
    FN("songchannel_get_frequency(I)", "I", 0, songchannel_get_frequency),
    FN("songchannel_get_loop(I)", "I", 0, songchannel_get_loop),
    FN("songchannel_get_loopcount(I)", "I", 0, songchannel_get_loopcount),
    FN("songchannel_get_memoryusage(I,TP(audio_memory_usage))", "DW", 0, songchannel_get_memoryusage),
    FN("songchannel_get_numrows(I)", "I", 0, songchannel_get_numrows),
    FN("songchannel_get_order(I)", "I", 0, songchannel_get_order),
    FN("songchannel_get_pan(I)", "I", 0, songchannel_get_pan),
    FN("songchannel_get_pattern(I)", "I", 0, songchannel_get_pattern),
    FN("songchannel_get_pos()", "I", 0, songchannel_get_pos),
    FN("songchannel_get_pos(I)", "I", 0, songchannel_get_pos),
    FN("songchannel_get_row()", "I", 0, songchannel_get_row),
    FN("songchannel_get_row(I)", "I", 0, songchannel_get_row),
    FN("songchannel_get_song(I)", "I", 0, songchannel_get_song),
    FN("songchannel_get_speed(I)", "I", 0, songchannel_get_speed),
    FN("songchannel_get_time(I)", "I", 0, songchannel_get_time),
    FN("songchannel_get_timems(I)", "I", 0, songchannel_get_timems),
    FN("songchannel_get_volume(I)", "I", 0, songchannel_get_volume),
    FN("songchannel_is_fading(I)", "I", 0, songchannel_is_fading),
    FN("songchannel_is_muted(I)", "I", 0, songchannel_is_muted),
    FN("songchannel_is_paused(I)", "I", 0, songchannel_is_paused),
    FN("songchannel_is_playing()", "I", 0, songchannel_is_playing),
    FN("songchannel_is_playing(I)", "I", 0, songchannel_is_playing),
    FN("songchannel_mute(I)", "I", 0, songchannel_mute),
    FN("songchannel_pause(I)", "I", 0, songchannel_pause),
    FN("songchannel_resume(I)", "I", 0, songchannel_resume),
    FN("songchannel_set_loop(I,I)", "I", 0, songchannel_set_loop),
    FN("songchannel_set_loopcount(I,I)", "I", 0, songchannel_set_loopcount),
    FN("songchannel_set_pan(I,I)", "I", 0, songchannel_set_pan),
    FN("songchannel_set_pos(I)", "I", 0, songchannel_set_pos),
    FN("songchannel_set_pos(I,I)", "I", 0, songchannel_set_pos),
    FN("songchannel_set_speed(I,I)", "I", 0, songchannel_set_speed),
    FN("songchannel_set_time(I,I)", "I", 0, songchannel_set_time),
    FN("songchannel_set_timems(I,I)", "I", 0, songchannel_set_timems),
    FN("songchannel_set_volume(I,I)", "I", 0, songchannel_set_volume),
    FN("songchannel_stop()", "I", 0, songchannel_stop),
    FN("songchannel_stop(I)", "I", 0, songchannel_stop),
    FN("songchannel_unmute(I)", "I", 0, songchannel_unmute),
    FN("is_playing_cd()", "I", 0, cdchannel_is_playing),
    FN("play_cd(I,I)", "I", 1, cd_play),
    FN("stop_cd()", "I", 0, cdchannel_stop),
    FN("cd_get_length(I)", "I", 0, cd_get_length),
    FN("cd_get_lengthms(I)", "I", 0, cd_get_lengthms),
    FN("cd_get_memoryusage(I,TP(audio_memory_usage))", "DW", 0, cd_get_memoryusage),
    FN("cd_get_name(I)", "S", 0, cd_get_name),
    FN("cd_get_numtracks(I)", "I", 0, cd_get_numtracks),
    FN("cd_get_pan(I)", "I", 0, cd_get_pan),
    FN("cd_get_speed(I)", "I", 0, cd_get_speed),
    FN("cd_get_volume(I)", "I", 0, cd_get_volume),
    FN("cd_play(I,I)", "I", 1, cd_play),
    FN("cd_play(I,I,I)", "I", 1, cd_play),
    FN("cd_set_pan(I,I)", "I", 0, cd_set_pan),
    FN("cd_set_speed(I,I)", "I", 0, cd_set_speed),
    FN("cd_set_volume(I,I)", "I", 0, cd_set_volume),
    FN("cdchannel_fade(I,I,I)", "I", 0, cdchannel_fade),
    FN("cdchannel_fade_in(I)", "I", 0, cdchannel_fade_in),
    FN("cdchannel_fade_out(I)", "I", 0, cdchannel_fade_out),
    FN("cdchannel_get_drive(I)", "I", 0, cdchannel_get_drive),
    FN("cdchannel_get_frequency(I)", "I", 0, cdchannel_get_frequency),
    FN("cdchannel_get_memoryusage(I,TP(audio_memory_usage))", "DW", 0, cdchannel_get_memoryusage),
    FN("cdchannel_get_mode(I)", "I", 0, cdchannel_get_mode),
    FN("cdchannel_get_pan(I)", "I", 0, cdchannel_get_pan),
    FN("cdchannel_get_speed(I)", "I", 0, cdchannel_get_speed),
    FN("cdchannel_get_tracklength(I)", "I", 0, cdchannel_get_tracklength),
    FN("cdchannel_get_tracklengthms(I)", "I", 0, cdchannel_get_tracklengthms),
    FN("cdchannel_get_trackname(I)", "S", 0, cdchannel_get_trackname),
    FN("cdchannel_get_trackplaying(I)", "I", 0, cdchannel_get_trackplaying),
    FN("cdchannel_get_tracktime(I)", "I", 0, cdchannel_get_tracktime),
    FN("cdchannel_get_tracktimems(I)", "I", 0, cdchannel_get_tracktimems),
    FN("cdchannel_get_volume(I)", "I", 0, cdchannel_get_volume),
    FN("cdchannel_is_fading(I)", "I", 0, cdchannel_is_fading),
    FN("cdchannel_is_muted(I)", "I", 0, cdchannel_is_muted),
    FN("cdchannel_is_paused(I)", "I", 0, cdchannel_is_paused),
    FN("cdchannel_is_playing()", "I", 0, cdchannel_is_playing),
    FN("cdchannel_is_playing(I)", "I", 0, cdchannel_is_playing),
    FN("cdchannel_mute(I)", "I", 0, cdchannel_mute),
    FN("cdchannel_pause(I)", "I", 0, cdchannel_pause),
    FN("cdchannel_resume(I)", "I", 0, cdchannel_resume),
    FN("cdchannel_set_pan(I,I)", "I", 0, cdchannel_set_pan),
    FN("cdchannel_set_speed(I,I)", "I", 0, cdchannel_set_speed),
    FN("cdchannel_set_time(I,I)", "I", 0, cdchannel_set_time),
    FN("cdchannel_set_timems(I,I)", "I", 0, cdchannel_set_timems),
    FN("cdchannel_set_track(I,I)", "I", 0, cdchannel_set_track),
    FN("cdchannel_set_volume(I,I)", "I", 0, cdchannel_set_volume),
    FN("cdchannel_stop()", "I", 0, cdchannel_stop),
    FN("cdchannel_stop(I)", "I", 0, cdchannel_stop),
    FN("cdchannel_unmute(I)", "I", 0, cdchannel_unmute),
    FN("audiolib_get_cdchannels()", "I", 0, audiolib_get_cdchannels),
    FN("audiolib_get_cdsloaded()", "I", 0, audiolib_get_cdsloaded),
    FN("audiolib_get_cdsplaying()", "I", 0, audiolib_get_cdsplaying),
    FN("audiolib_get_channelsplaying()", "I", 0, audiolib_get_channelsplaying),
    FN("audiolib_get_cpuusage(TP(audio_cpu_usage))", "F", 0, audiolib_get_cpuusage),
    FN("audiolib_get_driver()", "I", 0, audiolib_get_driver),
    FN("audiolib_get_drivername()", "S", 0, audiolib_get_drivername),
    FN("audiolib_get_hardwarechannels()", "I", 0, audiolib_get_hardwarechannels),
    FN("audiolib_get_memoryusage()", "DW", 0, audiolib_get_memoryusage),
    FN("audiolib_get_numcddrives()", "I", 0, audiolib_get_numcddrives),
    FN("audiolib_get_numdrivers()", "I", 0, audiolib_get_numdrivers),
    FN("audiolib_get_softwarechannels()", "I", 0, audiolib_get_softwarechannels),
    FN("audiolib_get_songchannels()", "I", 0, audiolib_get_songchannels),
    FN("audiolib_get_songsloaded()", "I", 0, audiolib_get_songsloaded),
    FN("audiolib_get_songsplaying()", "I", 0, audiolib_get_songsplaying),
    FN("audiolib_get_soundchannels()", "I", 0, audiolib_get_soundchannels),
    FN("audiolib_get_soundsloaded()", "I", 0, audiolib_get_soundsloaded),
    FN("audiolib_get_soundsplaying()", "I", 0, audiolib_get_soundsplaying),
    {NULL, NULL, 0, NULL},
};

#undef FN

// The extra 1 is the closing NULL row. Adding or removing a constant stops the build until this
// count, its message and the total in the file header are brought up to date.
static_assert(sizeof(kConstants) / sizeof(kConstants[0]) == 36 + 1, "36 constants");
// Counts rows, not handlers: 192 handlers plus 35 additional overloads and older names make 227,
// and the closing row makes 228. It catches a line lost or added by accident, but not a row
// replaced by a duplicate of another, since the total stays the same.
static_assert(sizeof(kFunctions) / sizeof(kFunctions[0]) == 227 + 1, "227 function records");

// Ties the module's start, its per-frame work and its shutdown to the host. The handlers work on
// engine state shared across the module, which these three functions set up, advance and give
// back. The row with 0 and NULL closes the list, so a new hook goes before it.
static const __KVZHook__ kHooks[] = {
    {KVZ_HOOK_INIT, KVZ_mod_sound_init},
    {KVZ_HOOK_FRAME, KVZ_mod_sound_frame},
    {KVZ_HOOK_RELEASE, KVZ_mod_sound_release},
    {0, NULL},
};


// C linkage keeps the exported name unmangled, so the host can look it up by its plain text in the
// built library. Renaming it or changing its parameter breaks loading without any compile error in
// this module.
extern "C" KVZ_EXPORT int KVZ_mod_sound_MainLibraryExports(__KVZRegistrar__ *registrar) {
    // Types and Globals wrap two strings that would otherwise both be plain character pointers, so
    // swapping them is a compile error and not a wrong registration. The tables are static and
    // stay valid after this call returns, even if the host keeps pointers to them. The result goes
    // back to the host unchanged.
    return kvz::register_module(registrar, kConstants, kvz::Types{kTypes}, kvz::Globals{kGlobals}, kFunctions, kHooks);
}

#ifdef KVZ_SOUND_TEST_SEAMS
// Test builds only: replace the fade clock (NULL restores the wall clock)
// and the engine version query of the start-up (NULL restores the engine's).
extern "C" KVZ_EXPORT void KVZ_mod_sound_TestSetClock(double (*clock_ms)(void)) {
    // The pointer is shared by all fades and takes effect at the next reading. A channel stores
    // its last reading in fade_clock, so a swap in the middle of a fade compares two unrelated
    // clocks: with 5000 stored and a new clock starting at 0, the elapsed time comes out as -5000
    // ms. Install the clock before a fade starts. The replacement must return milliseconds, like
    // the wall clock it stands in for.
    sound_clock_ms = clock_ms ? clock_ms : sound_wall_clock_ms;
}
// Has to be called before the start-up it is meant to influence, because the query is made there;
// setting it later does not change a start-up that has already run.
extern "C" KVZ_EXPORT void KVZ_mod_sound_TestSetVersionQuery(FMOD_RESULT (*query)(FMOD_SYSTEM *, unsigned int *)) {
    // A replacement takes over the whole contract of the FMOD call: it returns an FMOD_RESULT and,
    // on success, writes the version number through the second pointer. The setting stays in place
    // for later start-ups until it is replaced or reset with NULL, so a test should restore it
    // when it ends.
    sound_get_version = query ? query : FMOD_System_GetVersion;
}
#endif
