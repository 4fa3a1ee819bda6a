#!/bin/sh
# Synthesises the game's sounds with sox. Run it from anywhere; it writes next to itself.
# sox is only needed to remake the sounds, not to build the game: the results are
# committed. -R keeps the noise generators repeatable, so a rerun gives the same files.
# The WAV files are written in the mixer's own output format (44100 Hz, 16-bit, stereo),
# so loading one at run time is a copy rather than a resampling. The compressed city loop
# stays mono at the mixer's rate: decoding it is the cost, and one channel halves that.
set -eu
cd "$(dirname "$0")"
command -v sox >/dev/null || { echo "make_sounds.sh needs sox (apt-get install sox)" >&2; exit 1; }

RATE=44100         # the mixer's output rate (AudioDevice::kSampleRate)
OUT_CHANNELS=2     # the mixer's output channels
fx() { out=$1; shift; sox -R -n -r $RATE -c 1 -b 16 "$out" "$@"; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A blow landing: a short low thump under a burst of dull noise.
fx "$tmp/thump.wav" synth 0.16 sine 110-50 fade q 0 0.16 0.12
fx "$tmp/slap.wav" synth 0.12 brownnoise gain -6 lowpass 1800 fade q 0.002 0.12 0.1 gain -4
sox -R -m "$tmp/thump.wav" "$tmp/slap.wav" punch.wav norm -3

# A web line: airy noise swept through a band, rising then falling.
fx swing.wav synth 0.45 pinknoise bandpass 1400 1.2q tremolo 9 40 fade h 0.08 0.45 0.25 norm -6

# A jump: a quick rising chirp.
fx jump.wav synth 0.2 sine 260-720 fade q 0.005 0.2 0.12 norm -6

# Landing: a dull thud.
fx "$tmp/thud.wav" synth 0.22 sine 80-40 fade q 0 0.22 0.18
fx "$tmp/dust.wav" synth 0.18 brownnoise gain -6 lowpass 500 fade q 0 0.18 0.15
sox -R -m "$tmp/thud.wav" "$tmp/dust.wav" landing.wav norm -3

# An enemy going down: a falling buzz.
fx enemy_death.wav synth 0.6 square 420-90 gain -6 lowpass 1600 fade q 0 0.6 0.35 norm -8

# The player going down: a longer, lower fall with a wobble.
fx player_death.wav synth 1.2 sawtooth 330-55 gain -6 lowpass 1100 tremolo 6 50 fade q 0 1.2 0.6 norm -7

# Jingles: plucked notes one after the other.
note() { fx "$tmp/$1.wav" synth "$2" pluck "$3" fade q 0 "$2" 0.05; }
note v1 0.14 523.25; note v2 0.14 659.25; note v3 0.14 783.99; note v4 0.6 1046.5
sox "$tmp/v1.wav" "$tmp/v2.wav" "$tmp/v3.wav" "$tmp/v4.wav" victory.wav norm -4
note d1 0.28 392.00; note d2 0.28 369.99; note d3 0.28 349.23; note d4 0.8 329.63
sox "$tmp/d1.wav" "$tmp/d2.wav" "$tmp/d3.wav" "$tmp/d4.wav" defeat.wav norm -4

# Countdown warning: one beep a second; the file is exactly one period, so it loops.
fx "$tmp/beep.wav" synth 0.12 square 880 fade q 0.005 0.12 0.03 gain -10
sox "$tmp/beep.wav" countdown_loop.wav pad 0 0.88

# The city behind everything: traffic rumble and far-off hiss, eight seconds, made to loop.
fx "$tmp/rumble.wav" synth 8 brownnoise gain -8 lowpass 350
fx "$tmp/hiss.wav" synth 8 pinknoise highpass 2500 gain -26
sox -R -m "$tmp/rumble.wav" "$tmp/hiss.wav" -C 3 city_loop.ogg norm -12

# A button click.
fx button_click.wav synth 0.035 square 1400 fade q 0 0.035 0.03 norm -10

# Every sound is made in mono, then the WAV files are written out in the mixer's layout.
for f in *.wav; do
  sox -R "$f" -c $OUT_CHANNELS "$tmp/stereo.wav"
  mv "$tmp/stereo.wav" "$f"
done
