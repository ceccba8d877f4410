// The engine's calls into the page (declared in browser_host.h), linked in
// with --js-library. Each one hands over to the host object the page passes
// to the module factory as `glyphHost`; without one (the tests under Node)
// output is dropped, no key is ever waiting and there is no sound.
mergeInto(LibraryManager.library, {
  glyph_host_write: function (bytes, length) {
    var host = Module['glyphHost'];
    if (host) host.write(HEAPU8.slice(bytes, bytes + length));
  },
  glyph_host_set_title: function (title) {
    var host = Module['glyphHost'];
    if (host) host.setTitle(UTF8ToString(title));
  },
  glyph_host_ticks: function () {
    return Math.floor(performance.now()) >>> 0;
  },
  glyph_host_key_waiting: function () {
    var host = Module['glyphHost'];
    return host && host.keyWaiting() ? 1 : 0;
  },
  glyph_host_read_input: function (bytes, capacity) {
    var host = Module['glyphHost'];
    if (!host || !host.readInput) return 0;
    var input = host.readInput(capacity >>> 0);
    HEAPU8.set(input, bytes);
    return input.length;
  },
  glyph_host_set_mouse_reporting: function (on) {
    var host = Module['glyphHost'];
    if (host && host.setMouseReporting) host.setMouseReporting(on !== 0);
  },
  glyph_host_frame_rendered: function (frameNumber, milliseconds) {
    var host = Module['glyphHost'];
    if (host) host.frameRendered(frameNumber, milliseconds);
  },
  glyph_host_audio_open: function (fileName) {
    var host = Module['glyphHost'];
    return host ? host.audioOpen(UTF8ToString(fileName)) >>> 0 : 0;
  },
  glyph_host_audio_generated: function (rate, channels) {
    var host = Module['glyphHost'];
    return host && host.audioGenerated ? host.audioGenerated(rate >>> 0, channels >>> 0) >>> 0 : 0;
  },
  glyph_host_audio_samples: function (stream, samples, frames, ended) {
    var host = Module['glyphHost'];
    if (host) host.audioSamples(stream >>> 0, HEAP16.slice(samples >> 1, (samples >> 1) + frames * 2), frames, ended !== 0);
  },
  glyph_host_audio_play: function (stream) {
    var host = Module['glyphHost'];
    return host && host.audioPlay(stream >>> 0) ? 1 : 0;
  },
  glyph_host_audio_is_active: function (stream) {
    var host = Module['glyphHost'];
    return host && host.audioIsActive(stream >>> 0) ? 1 : 0;
  },
  glyph_host_audio_free: function () {
    var host = Module['glyphHost'];
    if (host) host.audioFree();
  },
});
