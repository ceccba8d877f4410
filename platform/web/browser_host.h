// The page's side of the web platform: the functions the page's script
// provides to the engine (platform/web/browser_host.js), declared for the
// C++ calls that use them. Only platform/web includes this header.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Terminal output: bytes for the terminal emulator on the page.
void glyph_host_write(const uint8_t* bytes, size_t length);
void glyph_host_set_title(const char* title);

// performance.now() in whole milliseconds, wrapped to 32 bits.
uint32_t glyph_host_ticks();
// True once a key was pressed or the page clicked after the flight began.
int glyph_host_key_waiting();
// The explore mode's input: up to capacity of the bytes the terminal
// emulator sent for keys and the mouse, taken from the page's queue; 0 when
// there are none.
size_t glyph_host_read_input(uint8_t* bytes, size_t capacity);
// The terminal emulator's mouse reports (button, drag and wheel, in the SGR
// form) on or off.
void glyph_host_set_mouse_reporting(int on);

// The frame the loop just rendered and the milliseconds it took; the page
// shows the frame number once the terminal has drawn that frame's cells.
void glyph_host_frame_rendered(int32_t frameNumber, double milliseconds);

// Music over the Web Audio API. A stream handle is positive; 0 means the
// file is missing or cannot be decoded.
uint32_t glyph_host_audio_open(const char* fileName);
// A stream whose samples the engine makes: the page asks for them through
// glyph_audio_render (web_audio.cpp) as it plays, and receives each block
// through glyph_host_audio_samples. 0 when the page has no audio output.
uint32_t glyph_host_audio_generated(uint32_t rate, uint32_t channels);
void glyph_host_audio_samples(uint32_t stream, const int16_t* samples, int32_t frames, int ended);
int glyph_host_audio_play(uint32_t stream);
int glyph_host_audio_is_active(uint32_t stream);
void glyph_host_audio_free();
}
