/*
 * Renders the game's sounds from arithmetic alone, with oscillators, filters and seeded noise
 * instead of recordings, and can write a result as a 16-bit WAV. A table pairs each sound name
 * with a function; building the table renders nothing, and audio is computed when make or makeAll
 * calls an entry. Instruments and voices return mono buffers that mixInto layers, then one-shot
 * sounds pass through finish, while looping ones are joined end to start and skip its fades.
 * Filter and oscillator state lives inside one render and noise seeds are fixed, so rendering a
 * name again repeats the same samples.
 */
#include "audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace game {

namespace {

using Buf = std::vector<float>;
constexpr float SR = float(SoundSynth::SAMPLE_RATE);
constexpr float PI = 3.14159265358979f;
constexpr float TAU = 2.0f * PI;

// ---------------------------------------------------------------- building blocks

struct Noise {
  // A linear congruential generator that relies on unsigned wrap-around. The seed is multiplied
  // first so that neighbouring seeds start far apart.
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
  float next() {
    state = state * 1664525u + 1013904223u;
    // Drops the weaker low 8 bits and maps the remaining 24 to the range -1 up to, but not
    // including, 1.
    return float(state >> 8) / float(1u << 23) - 1.0f;
  }
};

// Truncates to whole samples, and a negative time counts as zero, so the result can be used
// directly as a buffer size.
size_t frames(float seconds) { return size_t(std::max(0.0f, seconds) * SR); }
// Equal temperament around A4: note 69 is 440 Hz, and 12 steps up, note 81, is 880 Hz. Fractional
// notes are allowed, which wah uses for its glide.
float midiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Adds src on top of what dst already holds, growing dst with silence when needed. Nothing is
// clipped here, so sums may exceed 1 until level scales them.
void mixInto(Buf& dst, const Buf& src, float atSeconds, float gain = 1.0f) {
  const size_t at = frames(atSeconds);
  // Only ever grows, so mixing in a short sound does not cut off a longer one already there.
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

// Raised-cosine ramps at both ends: every note starts and ends at zero.
void ramps(Buf& b, float attack, float release) {
  // Limiting both ramps to the buffer length keeps the indexes valid, and with zero frames the
  // loops don't run, so nothing is divided by zero. In a buffer shorter than both ramps together
  // they overlap and multiply.
  const size_t a = std::min(b.size(), frames(attack));
  const size_t r = std::min(b.size(), frames(release));
  for (size_t i = 0; i < a; ++i) b[i] *= 0.5f - 0.5f * std::cos(PI * float(i) / float(a));
  for (size_t i = 0; i < r; ++i)
    b[b.size() - 1 - i] *= 0.5f - 0.5f * std::cos(PI * float(i) / float(r));
}

// Band-limited sawtooth step correction.
float polyBlep(float t, float dt) {
  // Just after the wrap. At t = 0 this returns -1, so the saw value -1 becomes 0; the correction
  // fades to 0 by t = dt.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  // Just before the wrap. As t nears 1 this approaches 1 and pulls the saw's top down to 0, so the
  // jump from 1 to -1 passes through the middle instead of aliasing.
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// The phase runs from 0 to 1 and is kept between calls, so the pitch may change on every sample
// without a click.
struct Saw {
  float phase = 0.0f;
  float next(float hz) {
    const float dt = hz / SR;
    float v = 2.0f * phase - 1.0f - polyBlep(phase, dt);
    phase += dt;
    // A single subtraction is enough as long as hz stays below the sample rate.
    if (phase >= 1.0f) phase -= 1.0f;
    return v;
  }
};

// The state z follows the input. Each signal needs its own instance, because highpass also moves z
// through lowpass.
struct OnePole {
  float z = 0.0f;
  float lowpass(float x, float hz) {
    // The share of the remaining distance covered per sample: close to 0 for a low cutoff, which
    // smooths heavily, and close to 1 for a high one.
    const float a = 1.0f - std::exp(-TAU * hz / SR);
    z += a * (x - z);
    return z;
  }
  float highpass(float x, float hz) { return x - lowpass(x, hz); }
};

// Band-pass with 0 dB at the centre; coefficients may change every sample (sweeps, vowels).
struct BandPass {
  // The last two inputs and outputs. They carry over when the centre moves, which keeps sweeps
  // continuous.
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  float process(float x, float hz, float q) {
    // Keeps w below pi, so the sine and alpha stay positive and the feedback stays stable even if
    // a sweep asks for an extreme centre.
    hz = std::clamp(hz, 20.0f, SR * 0.45f);
    const float w = TAU * hz / SR;
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    const float y = (alpha * x - alpha * x2 + 2.0f * std::cos(w) * y1 - (1.0f - alpha) * y2) / a0;
    // The older value must be shifted before the newer one is overwritten, for inputs and outputs
    // alike.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// ---------------------------------------------------------------- instruments

Buf bell(float hz, float dur, float brightness = 1.0f) {
  // Frequency modulation: a sine at 3.5 times the pitch bends the phase of the main one, giving
  // the inharmonic overtones of metal. A quiet octave is added that dies sooner.
  Buf b(frames(dur));
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = float(i) / SR;
    // The modulation depth fades quickly, so the strike is bright and the ring turns into a nearly
    // pure tone.
    const float index = 2.2f * brightness * std::exp(-t * 6.0f);
    // The decay scales with dur: whatever the length, about 1 percent of the level is left at the
    // end for the ramp to remove.
    const float amp = std::exp(-t * 3.2f / dur * 1.4f);
    b[i] = amp * std::sin(TAU * hz * t + index * std::sin(TAU * hz * 3.5f * t)) +
           0.25f * amp * std::exp(-t * 4.0f) * std::sin(TAU * hz * 2.0f * t);
  }
  ramps(b, 0.003f, 0.03f);
  return b;
}

// Three sines whose upper partials die much faster. After 0.1 s the fundamental is at about 41
// percent and the second partial's envelope at about 2 percent. The decay does not depend on dur,
// which only sets where the note is cut.
Buf marimba(float hz, float dur) {
  Buf b(frames(dur));
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = float(i) / SR;
    b[i] = std::exp(-t * 9.0f) * std::sin(TAU * hz * t) +
           0.35f * std::exp(-t * 40.0f) * std::sin(TAU * hz * 3.93f * t) +
           0.15f * std::exp(-t * 80.0f) * std::sin(TAU * hz * 9.2f * t);
  }
  ramps(b, 0.002f, 0.03f);
  return b;
}

// A plucked string (Karplus-Strong): a burst of soft noise circulating in a damped delay line.
Buf pluck(float hz, float dur, uint32_t seed, float damping = 0.996f) {
  Buf b(frames(dur));
  // The delay length sets the pitch. It is cut to whole samples, so high notes are tuned more
  // coarsely, and at least 2 are needed for the averaging below to have a neighbour.
  const size_t period = std::max<size_t>(2, size_t(SR / hz));
  Buf line(period);
  Noise n(seed);
  OnePole soft;
  for (float& s : line) s = soft.lowpass(n.next(), 3000.0f);
  size_t p = 0;
  OnePole tone;  // takes the edge off the first pass of the noise burst
  for (size_t i = 0; i < b.size(); ++i) {
    const float cur = line[p];
    const float nxt = line[(p + 1) % period];
    // Averaging neighbours removes high frequencies a little more on each trip round the line, and
    // damping below 1 makes the whole string die away.
    line[p] = damping * 0.5f * (cur + nxt);
    b[i] = tone.lowpass(cur, 5000.0f);
    p = (p + 1) % period;
  }
  ramps(b, 0.002f, 0.05f);
  return b;
}

Buf pad(float hz, float dur) {
  Buf b(frames(dur));
  Saw s[3];
  // The outer saws sit 0.4 percent off the pitch, at about 441.8 and 438.2 Hz for a 440 Hz note,
  // and beat slowly against the middle one.
  const float detune[3] = {1.0f, 1.004f, 0.996f};
  OnePole lp, lp2;
  for (size_t i = 0; i < b.size(); ++i) {
    float v = 0.0f;
    for (int k = 0; k < 3; ++k) v += s[k].next(hz * detune[k]);
    b[i] = lp2.lowpass(lp.lowpass(v / 3.0f, 1100.0f), 1600.0f);
  }
  // The long fades let successive chords blend. backgroundMusic holds each pad 0.4 s past its bar,
  // so one chord fades out while the next fades in.
  ramps(b, 0.35f, 0.45f);
  return b;
}

Buf bass(float hz, float dur) {
  Buf b(frames(dur));
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = float(i) / SR;
    const float ph = std::fmod(hz * t, 1.0f);
    // A triangle from the phase: 1 at phase 0, -1 at phase 0.5 and back to 1.
    const float tri = 4.0f * std::abs(ph - 0.5f) - 1.0f;
    b[i] = std::exp(-t * 2.5f) * (std::sin(TAU * hz * t) + 0.3f * tri);
  }
  ramps(b, 0.006f, 0.04f);
  return b;
}

Buf kick(float gain = 1.0f) {
  Buf b(frames(0.32f));
  float phase = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = float(i) / SR;
    const float hz = 45.0f + 75.0f * std::exp(-t * 30.0f);
    // The pitch drops from 120 towards 45 Hz, so the phase is summed sample by sample. Multiplying
    // the current hz by t would bend the pitch wrongly.
    phase += hz / SR;
    b[i] = gain * std::exp(-t * 9.0f) * std::sin(TAU * phase);
  }
  ramps(b, 0.002f, 0.04f);
  return b;
}

// A larger decay gives a shorter tick. The buffer is fixed at 0.08 s, where the default 45 has
// fallen to about 3 percent.
Buf hat(uint32_t seed, float decay = 45.0f) {
  Buf b(frames(0.08f));
  Noise n(seed);
  OnePole hp;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = float(i) / SR;
    b[i] = std::exp(-t * decay) * hp.highpass(n.next(), 6500.0f);
  }
  ramps(b, 0.001f, 0.01f);
  return b;
}

Buf clave() {
  Buf b(frames(0.09f));
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = float(i) / SR;
    b[i] =
        std::exp(-t * 55.0f) * (std::sin(TAU * 2400.0f * t) + 0.4f * std::sin(TAU * 3700.0f * t));
  }
  ramps(b, 0.001f, 0.01f);
  return b;
}

Buf conga(float hz) {
  Buf b(frames(0.3f));
  float phase = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = float(i) / SR;
    // Starts 40 percent above hz and settles onto it within a few hundredths of a second: 200 Hz
    // begins at 280 Hz.
    phase += hz * (1.0f + 0.4f * std::exp(-t * 60.0f)) / SR;
    b[i] = std::exp(-t * 14.0f) * std::sin(TAU * phase);
  }
  ramps(b, 0.002f, 0.03f);
  return b;
}

// ---------------------------------------------------------------- voices

struct Formants {
  // Resonance centres in Hz, before voice multiplies them by its formantScale.
  float f1, f2, f3;
};

Formants vowel(char v) {
  switch (v) {
    case 'a':
      return {820, 1250, 2800};
    case 'e':
      return {520, 1850, 2650};
    case 'i':
      return {330, 2400, 3150};
    case 'o':
      return {520, 880, 2650};
    case 'u':
      return {360, 760, 2450};
    case 'm':
      return {260, 1100, 2400};  // a closed-mouth hum
    case 'y':
      return {300, 2200, 3000};
    // Any other letter gets a neutral mouth shape rather than an error.
    default:
      return {600, 1400, 2600};
  }
}

// One syllable: a glide between two vowels and two pitches (Hz); amp 0 is a pause.
struct Syl {
  // The brace lists below fill these by position, so the order of the fields matters. Pitches must
  // be above 0 even in a pause, because voice still computes their ratio.
  float dur;
  char from, to;
  float pitchFrom, pitchTo;
  float amp = 1.0f;
  float breath = 0.08f;
};

// A saw for the vocal cords and noise for the breath go through three parallel band-passes that
// act as the mouth. Oscillator, filters and vibrato run on across syllables and pauses. A smaller
// formantScale gives a bigger, deeper-sounding mouth.
Buf voice(const std::vector<Syl>& syllables, uint32_t seed, float formantScale = 1.18f) {
  Buf out;
  Saw saw;
  Noise n(seed);
  BandPass f1, f2, f3;
  OnePole tilt;
  float vibPhase = 0.0f;
  for (const Syl& s : syllables) {
    Buf b(frames(s.dur));
    const Formants a = vowel(s.from), z = vowel(s.to);
    for (size_t i = 0; i < b.size(); ++i) {
      // Reaches exactly 1 on the last sample; the size test avoids dividing by zero for a single
      // sample.
      const float u = b.size() > 1 ? float(i) / float(b.size() - 1) : 0.0f;
      const float k = u * u * (3.0f - 2.0f * u);  // eased glide
      vibPhase += 5.5f / SR;
      // Glides by equal ratios, as the ear hears pitch: halfway from 300 to 1200 Hz is 600 Hz, not
      // 750. The vibrato adds 1.2 percent either way.
      const float pitch = s.pitchFrom * std::pow(s.pitchTo / s.pitchFrom, u) *
                          (1.0f + 0.012f * std::sin(TAU * vibPhase));
      const float src =
          tilt.lowpass(saw.next(pitch), 3200.0f) * (1.0f - s.breath) + n.next() * s.breath * 0.9f;
      const float F1 = (a.f1 + (z.f1 - a.f1) * k) * formantScale;
      const float F2 = (a.f2 + (z.f2 - a.f2) * k) * formantScale;
      const float F3 = (a.f3 + (z.f3 - a.f3) * k) * formantScale;
      // Dividing each centre by a fixed number makes q grow with the centre, which keeps each
      // resonance about 90, 110 or 160 Hz wide while the vowel moves.
      b[i] = s.amp *
             (1.6f * f1.process(src, F1, F1 / 90.0f) + 0.9f * f2.process(src, F2, F2 / 110.0f) +
              0.35f * f3.process(src, F3, F3 / 160.0f));
    }
    // The fades take at most 70 percent of a syllable, so they never overlap: at 0.04 s they are
    // 0.012 and 0.016 s. A pause is already zero.
    if (s.amp > 0.0f) ramps(b, std::min(0.02f, s.dur * 0.3f), std::min(0.05f, s.dur * 0.4f));
    mixInto(out, b, float(out.size()) / SR);
  }
  return out;
}

// ---------------------------------------------------------------- finishing

void removeDc(Buf& b, int channels) {
  // Samples of the channels alternate, so each channel is walked with a stride and gets its own
  // filter and mean.
  for (int c = 0; c < channels; ++c) {
    OnePole lp;
    double mean = 0;
    size_t count = 0;
    for (size_t i = size_t(c); i < b.size(); i += size_t(channels)) {
      // Subtracting what lies below about 15 Hz removes slow drift; the mean taken afterwards
      // removes the constant rest.
      b[i] = b[i] - lp.lowpass(b[i], 15.0f);
      mean += b[i];
      ++count;
    }
    if (count == 0) continue;
    const float m = float(mean / double(count));
    for (size_t i = size_t(c); i < b.size(); i += size_t(channels)) b[i] -= m;
  }
}

// Brings the loudest 300 ms to `targetRms` without letting any sample pass the peak limit.
void level(Buf& b, float targetRms) {
  if (b.empty()) return;
  const size_t w = std::min(b.size(), frames(0.3f));
  double sum = 0;
  for (size_t i = 0; i < w; ++i) sum += double(b[i]) * b[i];
  double best = sum;
  for (size_t i = w; i < b.size(); ++i) {
    // Slides the window by adding the new square and dropping the oldest, so the cost does not
    // grow with the window length.
    sum += double(b[i]) * b[i] - double(b[i - w]) * b[i - w];
    best = std::max(best, sum);
  }
  // The floor keeps rms above zero, so the gain below never divides by zero.
  const float rms = float(std::sqrt(std::max(best, 1e-12) / double(w)));
  float peak = 0.0f;
  for (float v : b) peak = std::max(peak, std::abs(v));
  if (peak <= 0.0f) return;
  // The smaller gain wins. If the target needs a gain of 2 but the peak allows only 1.5, the sound
  // gets 1.5 and stays quieter than asked.
  const float gain = std::min(targetRms / rms, SoundSynth::PEAK_LIMIT / peak);
  for (float& v : b) v *= gain;
}

SynthSound finish(std::string name, Buf b, float targetRms = 0.16f) {
  // A short tail of silence so the last ramp is never cut by the file's end.
  b.resize(b.size() + frames(0.02f), 0.0f);
  // The release falls within the silence just added, so only the attack touches the sound itself.
  ramps(b, 0.003f, 0.012f);
  removeDc(b, 1);
  // Removing the offset can move the ends away from zero, so they are faded again. Levelling comes
  // last because it only multiplies, which leaves zeros at zero.
  ramps(b, 0.002f, 0.005f);
  level(b, targetRms);
  SynthSound s;
  s.name = std::move(name);
  s.samples = std::move(b);
  return s;
}

// ---------------------------------------------------------------- effects

const int PLACE_NOTES[14] = {64, 67, 69, 72, 74, 76, 79, 81, 84, 86, 88, 91, 93, 96};

// Noise through two band-passes whose shared centre sweeps by equal ratios, up or down.
Buf swoosh(float fromHz, float toHz, float dur, uint32_t seed) {
  Buf b(frames(dur));
  Noise n(seed);
  BandPass bp, bp2;
  for (size_t i = 0; i < b.size(); ++i) {
    const float u = float(i) / float(b.size());
    const float hz = fromHz * std::pow(toHz / fromHz, u);
    // The squared sine rises from zero and returns close to it, so no ramps are needed.
    const float env = std::pow(std::sin(PI * u), 2.0f);
    b[i] = env * bp2.process(bp.process(n.next(), hz, 1.6f), hz, 1.2f);
  }
  return b;
}

Buf punch(float startHz, float dur, uint32_t seed) {
  Buf b(frames(dur));
  Noise n(seed);
  OnePole lp;
  float phase = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = float(i) / SR;
    // The pitch falls from 50 + startHz towards 50 Hz; the lowest punch starts at 160 Hz.
    phase += (50.0f + startHz * std::exp(-t * 25.0f)) / SR;
    b[i] = std::exp(-t * 14.0f) * std::sin(TAU * phase) +
           0.5f * std::exp(-t * 60.0f) * lp.lowpass(n.next(), 1800.0f);
  }
  ramps(b, 0.001f, 0.03f);
  return b;
}

Buf coin(float hz) {
  Buf b(frames(0.35f));
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = float(i) / SR;
    // Two tones a fifth apart. The flutter covers exactly one cycle in the first 0.05 s and ends
    // at 0.7 + 0.3 = 1, so it meets the constant 1 without a step.
    b[i] = std::exp(-t * 14.0f) * (std::sin(TAU * hz * t) + 0.6f * std::sin(TAU * hz * 1.5f * t)) *
           (t < 0.05f ? 0.7f + 0.3f * std::cos(TAU * 20.0f * t) : 1.0f);
  }
  ramps(b, 0.001f, 0.03f);
  return b;
}

Buf pop(float hz) {
  Buf b(frames(0.12f));
  float phase = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = float(i) / SR;
    // The pitch climbs from hz to three times hz in 35 ms and then holds: 700 Hz ends at 2100 Hz.
    phase += hz * (1.0f + 2.0f * std::min(1.0f, t / 0.035f)) / SR;
    b[i] = std::exp(-t * 35.0f) * std::sin(TAU * phase);
  }
  ramps(b, 0.002f, 0.02f);
  return b;
}

Buf arpeggio(const std::vector<int>& notes, float gap, float noteDur,
             const std::function<Buf(float, float)>& instrument) {
  // Notes may outlast the gap and ring over each other; a gap of 0 turns the list into a chord.
  Buf out;
  for (size_t i = 0; i < notes.size(); ++i)
    mixInto(out, instrument(midiHz(float(notes[i])), noteDur), gap * float(i));
  return out;
}

Buf wah(float fromNote, float toNote, float dur) {
  Buf b(frames(dur));
  Saw s;
  BandPass bp;
  OnePole lp;
  for (size_t i = 0; i < b.size(); ++i) {
    const float u = float(i) / float(b.size());
    const float t = float(i) / SR;
    const float hz =
        midiHz(fromNote + (toNote - fromNote) * u) * (1.0f + 0.01f * std::sin(TAU * 5.0f * t));
    const float v = lp.lowpass(s.next(hz), 2500.0f);
    // The filter opens from 500 to 1400 Hz a third of the way in, closes again by two thirds and
    // stays there. A little unfiltered tone keeps the note audible throughout.
    b[i] = bp.process(v, 500.0f + 900.0f * std::sin(PI * std::min(1.0f, u * 1.5f)), 2.0f) * 1.5f +
           0.2f * v;
  }
  ramps(b, 0.03f, 0.12f);
  return b;
}

Buf slideWhistle(float fromHz, float toHz, float dur) {
  Buf b(frames(dur));
  float phase = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    const float u = float(i) / float(b.size());
    const float t = float(i) / SR;
    phase += fromHz * std::pow(toHz / fromHz, u) * (1.0f + 0.02f * std::sin(TAU * 6.0f * t)) / SR;
    b[i] = std::sin(TAU * phase) + 0.15f * std::sin(2.0f * TAU * phase);
  }
  ramps(b, 0.02f, 0.1f);
  return b;
}

Buf breath(float dur, float hz, uint32_t seed, bool inhale) {
  Buf b(frames(dur));
  Noise n(seed);
  BandPass bp;
  for (size_t i = 0; i < b.size(); ++i) {
    const float u = float(i) / float(b.size());
    // The exponent shifts the swell: an inhale is loudest about a third of the way in, an exhale
    // about two thirds.
    const float env = inhale ? std::sin(PI * std::pow(u, 0.6f)) : std::sin(PI * std::pow(u, 1.6f));
    b[i] = env * bp.process(n.next(), hz * (inhale ? 1.0f + 0.3f * u : 1.0f - 0.2f * u), 1.3f);
  }
  return b;
}

// ---------------------------------------------------------------- music

struct Stereo {
  Buf l, r;
  void add(const Buf& src, float at, float gain, float pan) {  // pan -1 left .. 1 right
    // Equal-power panning: centre gives each side about 0.707, and -1 puts everything on the left,
    // so the loudness holds across positions.
    const float a = (pan + 1.0f) * PI / 4.0f;
    mixInto(l, src, at, gain * std::cos(a));
    mixInto(r, src, at, gain * std::sin(a));
  }
};

// Folds everything past the loop's end back onto its start, so the loop joins without a seam.
SynthSound finishLoop(std::string name, Stereo m, float loopSeconds, float targetRms) {
  const size_t n = frames(loopSeconds);
  for (Buf* ch : {&m.l, &m.r}) {
    ch->resize(std::max(ch->size(), n), 0.0f);
    // The modulo wraps a tail of any length, and reads stay past n while writes stay below it, so
    // no sample is folded twice.
    for (size_t i = n; i < ch->size(); ++i) (*ch)[i % n] += (*ch)[i];
    ch->resize(n);
  }
  Buf inter(n * 2);
  for (size_t i = 0; i < n; ++i) {
    inter[2 * i] = m.l[i];
    inter[2 * i + 1] = m.r[i];
  }
  // No fades here: ramps would leave an audible dip at each repeat.
  removeDc(inter, 2);
  level(inter, targetRms);
  SynthSound s;
  s.name = std::move(name);
  s.channels = 2;
  s.loop = true;
  s.samples = std::move(inter);
  return s;
}

SynthSound backgroundMusic() {
  // A beat at 96 per minute is 0.625 s and a bar 2.5 s, so the eight bars make a 20 s loop.
  const float beat = 60.0f / 96.0f;
  const float bar = 4.0f * beat;
  // C, Am, F, G twice; the second half adds a bell tune.
  const int roots[8] = {48, 45, 41, 43, 48, 45, 41, 43};
  const std::vector<int> chords[4] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int tune[8][4] = {{76, 74, 72, 67}, {72, 71, 69, 64}, {69, 72, 77, 76}, {74, 72, 71, 74},
                          {76, 79, 76, 72}, {72, 74, 76, 69}, {69, 72, 74, 72}, {71, 74, 67, 0}};
  Stereo m;
  for (int b = 0; b < 8; ++b) {
    const float t0 = float(b) * bar;
    const auto& chord = chords[b % 4];
    for (size_t k = 0; k < chord.size(); ++k) {
      m.add(pad(midiHz(float(chord[k])), bar + 0.4f), t0, 0.16f, -0.4f + 0.4f * float(k));
    }
    m.add(bass(midiHz(float(roots[b])), beat * 1.8f), t0, 0.55f, 0.0f);
    m.add(bass(midiHz(float(roots[b] + 7)), beat * 1.8f), t0 + 2.0f * beat, 0.45f, 0.0f);
    for (int e = 0; e < 8; ++e) {
      // Picks chord tones 0, 1, 2, 1 in the first half of the bar, then 1, 2, 0, 1 an octave
      // higher.
      const int note = chord[size_t((e % 4 == 3) ? 1 : e % 3)] + (e >= 4 ? 12 : 0);
      m.add(pluck(midiHz(float(note)), beat * 1.2f, uint32_t(b * 8 + e + 1)),
            t0 + float(e) * beat / 2.0f, 0.22f, e % 2 ? 0.35f : -0.35f);
    }
    m.add(kick(), t0, 0.5f, 0.0f);
    m.add(kick(), t0 + 2.0f * beat, 0.42f, 0.0f);
    for (int e = 0; e < 4; ++e)
      m.add(hat(uint32_t(100 + b * 4 + e)), t0 + (float(e) + 0.5f) * beat, 0.1f, 0.25f);
    if (b >= 4) {
      for (int q = 0; q < 4; ++q) {
        // A 0 in the tune is a rest.
        if (tune[b][q])
          m.add(bell(midiHz(float(tune[b][q])), beat * 1.5f, 0.6f), t0 + float(q) * beat, 0.2f,
                0.1f);
      }
    }
  }
  return finishLoop("BGM", std::move(m), 8.0f * bar, 0.11f);
}

SynthSound latinMusic() {
  const float beat = 60.0f / 112.0f;
  const float bar = 4.0f * beat;
  const int roots[8] = {45, 50, 43, 48, 45, 50, 40, 45};
  const std::vector<int> chords[8] = {{57, 60, 64}, {57, 62, 65}, {55, 59, 62}, {55, 60, 64},
                                      {57, 60, 64}, {57, 62, 65}, {56, 59, 64}, {57, 60, 64}};
  // Son clave, three-two, in eighth notes over two bars.
  const int claveHits[5] = {0, 3, 6, 10, 12};
  Stereo m;
  for (int b = 0; b < 8; ++b) {
    const float t0 = float(b) * bar;
    const float e8 = beat / 2.0f;
    // Bass tumbao: the and of two and beat four.
    m.add(bass(midiHz(float(roots[b])), e8 * 2.5f), t0 + 3.0f * e8, 0.6f, 0.0f);
    m.add(bass(midiHz(float(roots[b] + 7)), e8 * 1.8f), t0 + 6.0f * e8, 0.55f, 0.0f);
    // Piano-like montuno on the marimba: off-beat chord stabs.
    for (int e : {1, 3, 4, 6}) {
      for (int note : chords[b])
        m.add(marimba(midiHz(float(note + 12)), 0.35f), t0 + float(e) * e8, 0.12f, -0.3f);
    }
    for (int k = 0; k < 5; ++k) {
      // The pattern spans two bars, so odd bars shift it back by 8: hits 10 and 12 become 2 and 4
      // while the first three turn negative and are skipped. Even bars keep 0, 3 and 6.
      const int hit = claveHits[k] + (b % 2 ? -8 : 0);
      if (hit >= 0 && hit < 8) m.add(clave(), t0 + float(hit) * e8, 0.16f, 0.5f);
    }
    // Conga: slaps on four, open tones on the and of four.
    m.add(conga(200.0f), t0 + 3.0f * beat, 0.35f, 0.3f);
    m.add(conga(170.0f), t0 + 3.5f * beat, 0.3f, 0.3f);
    m.add(conga(170.0f), t0 + 7.0f * e8 - 4.0f * beat + bar, 0.0f, 0.3f);
    for (int e = 0; e < 8; ++e)
      m.add(hat(uint32_t(300 + b * 8 + e), 70.0f), t0 + float(e) * e8, e % 2 ? 0.05f : 0.08f,
            -0.2f);
    m.add(kick(), t0, 0.35f, 0.0f);
  }
  return finishLoop("LatinMusic", std::move(m), 8.0f * bar, 0.12f);
}

// The rustle under a dragging finger: soft filtered noise that breathes three times per loop.
// The end is cross-faded into the start so the loop has no seam.
SynthSound dragLoop() {
  const float loopSeconds = 2.0f;
  const size_t n = frames(loopSeconds), fade = frames(0.25f);
  // Renders extra noise past the loop's end as material for the cross-fade.
  Buf b(n + fade);
  Noise noise(71);
  BandPass low, high;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = float(i) / SR;
    const float x = noise.next();
    // 1.5 swells a second over 2 s is a whole number, so the swell is at the same point at both
    // ends of the loop.
    const float swell = 0.7f + 0.3f * std::sin(TAU * 1.5f * t);
    b[i] = swell * (low.process(x, 650.0f, 0.9f) + 0.35f * high.process(x, 2400.0f, 1.2f));
  }
  for (size_t i = 0; i < fade; ++i) {
    const float k = float(i) / float(fade);
    // The first sample becomes b[n], the natural successor of b[n - 1], and the blend then moves
    // over to the original start. Square-root weights keep the power even, since the two stretches
    // of noise are unrelated.
    b[i] = b[i] * std::sqrt(k) + b[n + i] * std::sqrt(1.0f - k);
  }
  b.resize(n);
  removeDc(b, 1);
  level(b, 0.07f);
  SynthSound s;
  s.name = "Drag";
  s.loop = true;
  s.samples = std::move(b);
  return s;
}

// ---------------------------------------------------------------- the table

using Maker = std::function<SynthSound()>;

std::vector<std::pair<std::string, Maker>> recipes() {
  std::vector<std::pair<std::string, Maker>> r;
  auto add = [&r](const std::string& name, std::function<Buf()> f, float rms = 0.16f) {
    // Captures copies, because the maker runs after add's arguments are gone.
    r.emplace_back(name, [name, f, rms] { return finish(name, f(), rms); });
  };
  // The loops are stored directly rather than through add, since finish would append silence and
  // fades and break the join.
  r.emplace_back("BGM", backgroundMusic);
  r.emplace_back("LatinMusic", latinMusic);
  r.emplace_back("Drag", dragLoop);

  add("LevelComplete1", [] {
    Buf b = arpeggio({72, 76, 79, 84}, 0.09f, 1.0f, [](float hz, float d) { return bell(hz, d); });
    mixInto(b, arpeggio({72, 76, 79}, 0.0f, 1.2f, [](float hz, float d) { return marimba(hz, d); }),
            0.36f, 0.7f);
    return b;
  });
  add("LevelComplete2", [] {
    Buf b = arpeggio({67, 71, 74, 79, 83}, 0.08f, 0.9f,
                     [](float hz, float d) { return pluck(hz, d, 7); });
    mixInto(b, bell(midiHz(86), 1.2f, 0.5f), 0.42f, 0.6f);
    return b;
  });
  add("LevelComplete3", [] {
    Buf b = arpeggio({65, 69, 72, 77, 81}, 0.07f, 0.6f,
                     [](float hz, float d) { return marimba(hz, d); });
    mixInto(b,
            arpeggio({77, 81, 84}, 0.0f, 1.3f, [](float hz, float d) { return bell(hz, d, 0.7f); }),
            0.38f, 0.6f);
    return b;
  });
  // Place0 takes index 13, note 96; Place1 takes index 0, note 64; Place13 takes index 12, note
  // 93.
  for (int i = 0; i < 14; ++i) {
    // Place1 is the lowest note and the names climb a pentatonic scale; Place0 comes 14th.
    const int note = PLACE_NOTES[(i + 13) % 14];
    add(
        "Place" + std::to_string(i), [note] { return marimba(midiHz(float(note)), 0.4f); }, 0.14f);
  }
  const int noteNames[4] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    const int note = noteNames[i];
    add(
        "MusicNote" + std::to_string(i + 1), [note] { return bell(midiHz(float(note)), 0.9f); },
        0.14f);
  }
  const float swooshes[4][3] = {
      {350, 2600, 0.32f}, {2400, 500, 0.36f}, {500, 3200, 0.42f}, {300, 1500, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    const float from = swooshes[i][0], to = swooshes[i][1], dur = swooshes[i][2];
    add(
        "Swoosh" + std::to_string(i + 1),
        [from, to, dur, i] { return swoosh(from, to, dur, uint32_t(11 + i)); }, 0.12f);
  }
  for (int i = 0; i < 3; ++i) {
    add("Punch" + std::to_string(i + 1),
        [i] { return punch(110.0f + 30.0f * float(i), 0.28f, uint32_t(21 + i)); });
  }
  for (int i = 0; i < 3; ++i) {
    add("Talk" + std::to_string(i + 1), [i] {
      const char* vowels[3] = {"aeoa", "oiau", "eaoi"};
      std::vector<Syl> syl;
      for (int k = 0; k < 4; ++k) {
        // Gives each variant its own melody from the same four pitches: Talk1 goes 300, 420, 380,
        // 340 Hz and Talk2 420, 380, 340, 300 Hz.
        const float p = 300.0f + 40.0f * float((k * 7 + i * 3) % 4);
        syl.push_back({0.09f + 0.02f * float((k + i) % 2), vowels[i][k], vowels[i][(k + 1) % 4], p,
                       p * 1.06f, 1.0f, 0.06f});
        syl.push_back({0.03f, 'a', 'a', p, p, 0.0f});
      }
      return voice(syl, uint32_t(31 + i));
    });
  }
  // Happy1..4: short cheers, each a little different.
  add("Happy1", [] {
    return voice({{0.12f, 'y', 'a', 330, 420}, {0.28f, 'a', 'y', 420, 520}}, 41);
  });
  add("Happy2", [] {
    return voice({{0.14f, 'u', 'i', 360, 480},
                  {0.06f, 'a', 'a', 480, 480, 0.0f},
                  {0.22f, 'i', 'i', 500, 560}},
                 42);
  });
  add("Happy3", [] {
    return voice(
        {{0.1f, 'm', 'a', 300, 380}, {0.3f, 'a', 'a', 420, 470}, {0.12f, 'a', 'y', 470, 400}}, 43);
  });
  add("Happy4", [] {
    return voice({{0.16f, 'e', 'i', 380, 460}, {0.3f, 'a', 'y', 470, 560}}, 44);
  });
  add("Surprised", [] { return voice({{0.35f, 'o', 'o', 300, 520, 1.0f, 0.12f}}, 45); });
  add("Gasp", [] { return breath(0.45f, 1300.0f, 46, true); });
  add("CartoonFall", [] { return slideWhistle(1400.0f, 300.0f, 0.9f); });
  add("Impressed", [] {
    return voice({{0.45f, 'o', 'u', 300, 400, 1.0f, 0.1f}, {0.25f, 'u', 'u', 400, 330, 0.8f, 0.1f}},
                 47);
  });
  add("Understood", [] {
    return voice({{0.16f, 'm', 'm', 280, 290, 0.8f},
                  {0.06f, 'm', 'm', 290, 290, 0.0f},
                  {0.26f, 'm', 'm', 330, 380, 0.9f}},
                 48);
  });
  add("Yawn", [] {
    return voice({{0.25f, 'a', 'a', 300, 360, 0.8f, 0.2f}, {0.7f, 'a', 'o', 360, 220, 1.0f, 0.15f}},
                 49);
  });
  add("OutOfBreath", [] {
    Buf b;
    // Alternates inhale and exhale, starting with an inhale; 0.2 s breaths every 0.24 s leave
    // short gaps.
    for (int k = 0; k < 4; ++k)
      mixInto(b, breath(0.2f, 1100.0f + 80.0f * float(k % 2), uint32_t(50 + k), k % 2 == 0),
              0.24f * float(k));
    return b;
  });
  add("Kiss", [] {
    Buf b = pop(700.0f);
    mixInto(b, voice({{0.14f, 'u', 'a', 420, 380, 0.5f, 0.3f}}, 51), 0.03f);
    return b;
  });
  add("Laugh", [] {
    std::vector<Syl> syl;
    for (int k = 0; k < 4; ++k) {
      const float p = 440.0f - 25.0f * float(k);
      // Each laugh is a short, mostly noisy onset, a voiced vowel and a pause, starting at 440 Hz
      // and dropping 25 Hz each time.
      syl.push_back({0.04f, 'a', 'a', p, p, 0.5f, 0.6f});
      syl.push_back({0.1f, 'a', 'a', p, p * 0.95f, 1.0f, 0.1f});
      syl.push_back({0.05f, 'a', 'a', p, p, 0.0f});
    }
    return voice(syl, 52);
  });
  add("Angry", [] { return voice({{0.5f, 'a', 'o', 160, 140, 1.0f, 0.25f}}, 53, 1.0f); });
  add("Sad", [] {
    return voice({{0.35f, 'o', 'o', 340, 300, 0.9f}, {0.45f, 'o', 'u', 300, 230, 0.8f}}, 54);
  });
  add("AngryBabbling", [] {
    std::vector<Syl> syl;
    const char* v = "aoeaoa";
    for (int k = 0; k < 6; ++k) {
      const float p = 170.0f + 20.0f * float(k % 3);
      syl.push_back({0.08f, v[k], v[(k + 1) % 6], p, p * 0.95f, 1.0f, 0.2f});
      syl.push_back({0.025f, 'a', 'a', p, p, 0.0f});
    }
    return voice(syl, 55, 1.05f);
  });
  add("KarateShout", [] {
    return voice({{0.08f, 'i', 'i', 380, 400, 0.7f, 0.3f},
                  {0.04f, 'a', 'a', 400, 400, 0.0f},
                  {0.3f, 'y', 'a', 420, 330, 1.0f, 0.15f}},
                 56);
  });
  add("PleasedGasp", [] {
    Buf b = breath(0.25f, 1400.0f, 57, true);
    mixInto(b, voice({{0.35f, 'a', 'a', 380, 480, 0.9f, 0.15f}}, 58), 0.2f);
    return b;
  });
  add("Huh", [] {
    return voice({{0.05f, 'a', 'a', 250, 250, 0.6f, 0.7f}, {0.2f, 'a', 'a', 260, 380, 1.0f, 0.12f}},
                 59);
  });
  add("Aww", [] { return voice({{0.6f, 'a', 'o', 400, 300, 1.0f, 0.1f}}, 60); });

  add("SuddenReward", [] {
    Buf b = arpeggio({72, 76, 79, 84, 88, 91, 96}, 0.05f, 0.7f,
                     [](float hz, float d) { return bell(hz, d, 0.8f); });
    mixInto(b,
            arpeggio({84, 88, 91}, 0.0f, 1.1f, [](float hz, float d) { return bell(hz, d, 0.4f); }),
            0.35f, 0.5f);
    return b;
  });
  add(
      "applyingMore",
      [] {
        Buf b;
        float t = 0.0f;
        for (int k = 0; k < 8; ++k) {
          mixInto(b, coin(1900.0f * std::pow(1.03f, float(k))), t, 0.8f);
          // The coins speed up, from 0.11 s apart to 0.062 s before the last, while each rings 3
          // percent higher than the one before.
          t += 0.11f - 0.008f * float(k);
        }
        return b;
      },
      0.13f);
  add("ChestUnlock", [] {
    Buf b = punch(60.0f, 0.18f, 61);
    Buf click = hat(62, 120.0f);
    mixInto(b, click, 0.0f, 1.5f);
    mixInto(b,
            arpeggio({84, 88, 91, 96}, 0.06f, 1.0f,
                     [](float hz, float d) { return bell(hz, d, 0.6f); }),
            0.15f, 0.8f);
    return b;
  });
  add(
      "Fail",
      [] {
        Buf b = wah(67, 66, 0.45f);
        mixInto(b, wah(65, 60, 0.8f), 0.45f);
        return b;
      },
      0.13f);
  add("Pops", [] {
    Buf b;
    const float times[5] = {0.0f, 0.09f, 0.2f, 0.27f, 0.4f};
    const float hz[5] = {420, 560, 380, 640, 500};
    for (int k = 0; k < 5; ++k) mixInto(b, pop(hz[k]), times[k]);
    return b;
  });
  return r;
}

}  // namespace

// Lists the names in table order without rendering any audio.
std::vector<std::string> SoundSynth::names() {
  std::vector<std::string> n;
  for (auto& [name, maker] : recipes()) n.push_back(name);
  return n;
}

// Builds the table, then renders only the matching entry. Each call computes the sound afresh, and
// an unknown name throws std::runtime_error.
SynthSound SoundSynth::make(const std::string& name) {
  for (auto& [n, maker] : recipes()) {
    if (n == name) return maker();
  }
  throw std::runtime_error("no sound named " + name);
}

std::vector<SynthSound> SoundSynth::makeAll() {
  std::vector<SynthSound> all;
  for (auto& [name, maker] : recipes()) all.push_back(maker());
  return all;
}

bool SoundSynth::writeWav(const SynthSound& s, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  // Writes byte by byte, lowest first, because WAV is little-endian whatever the host's byte
  // order.
  auto u32 = [&out](uint32_t v) {
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    out.write(reinterpret_cast<const char*>(b), 4);
  };
  auto u16 = [&out](uint16_t v) {
    const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    out.write(reinterpret_cast<const char*>(b), 2);
  };
  const uint32_t dataBytes = uint32_t(s.samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk and
  // 8 for the data header make 36.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  // Format 1 is uncompressed PCM.
  u16(1);
  u16(uint16_t(s.channels));
  u32(uint32_t(SAMPLE_RATE));
  // Bytes per second, then bytes per frame across all channels; both must agree with the 2-byte
  // samples written below.
  u32(uint32_t(SAMPLE_RATE * s.channels * 2));
  u16(uint16_t(s.channels * 2));
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (float v : s.samples) {
    // Clamping first keeps the conversion within 16 bits: 1 becomes 32767 and -1 becomes -32767,
    // where a larger value would wrap round to the opposite sign.
    const float c = std::clamp(v, -1.0f, 1.0f);
    u16(uint16_t(int16_t(std::lround(c * 32767.0f))));
  }
  // A failed write leaves the stream in an error state, so one test here covers the writes above.
  return bool(out);
}

}  // namespace game
