#!/usr/bin/env python3
"""Synthesises Lumber Lane's sound effects and music loops (22050 Hz, mono, 16-bit WAV).

Everything is made here from oscillators, noise and filters, with fixed seeds, so the
same script always writes the same files:

    python3 tools/soundgen/soundgen.py [--out content/Sounds] [--only NAME ...]

Effects go to <out>/Effects/<Name>.wav, music to <out>/Musics/<Name>.wav. Music loops are
rendered circularly (the tail of the last bar rings into the first), so they loop on a
bar boundary without a click.
"""
import argparse
import math
import os
import random
import struct
import wave
import zlib

SR = 22050
TAU = 2.0 * math.pi


# ---- buffers --------------------------------------------------------------------------

def buf(seconds):
    return [0.0] * int(round(seconds * SR))


def mix(dst, src, at=0, gain=1.0, wrap=False):
    """Adds src into dst starting at sample `at` (wrapping around for loops)."""
    n = len(dst)
    for i, v in enumerate(src):
        j = at + i
        if wrap:
            j %= n
        elif j >= n:
            dst.extend([0.0] * (j - n + 1))
            n = len(dst)
        dst[j] += v * gain
    return dst


def normalise(x, peak):
    m = max(1e-9, max(abs(v) for v in x))
    g = peak / m
    return [v * g for v in x]


def fade(x, fin=0.002, fout=0.01):
    n = len(x)
    a, b = int(fin * SR), int(fout * SR)
    for i in range(min(a, n)):
        x[i] *= i / a
    for i in range(min(b, n)):
        x[n - 1 - i] *= i / b
    return x


def db(v):
    return 10 ** (v / 20.0)


# ---- filters --------------------------------------------------------------------------

def lowpass(x, cutoff):
    """One-pole low-pass; `cutoff` may be a function of the sample index."""
    out, y = [], 0.0
    for i, v in enumerate(x):
        c = cutoff(i) if callable(cutoff) else cutoff
        a = 1.0 - math.exp(-TAU * c / SR)
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def bandpass(x, freq, q):
    """Resonant band-pass (constant peak gain); `freq` may be a function of the index."""
    out = []
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        f = freq(i) if callable(freq) else freq
        w = TAU * min(f, SR * 0.45) / SR
        alpha = math.sin(w) / (2 * q)
        b0, b2 = alpha, -alpha
        a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
        y = (b0 * v + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, v, y1, y
        out.append(y)
    return out


# ---- sources --------------------------------------------------------------------------

def noise(seconds, rng):
    return [rng.uniform(-1, 1) for _ in range(int(seconds * SR))]


def osc(seconds, freq, partials=((1, 1.0, None),), attack=0.002, vibrato=(0.0, 0.0), phase=0.0):
    """Sum of sine partials (ratio, gain, decay time or None); `freq` may be f(t)."""
    n = int(seconds * SR)
    out = [0.0] * n
    ph = [phase] * len(partials)
    vr, vd = vibrato
    for i in range(n):
        t = i / SR
        f = freq(t) if callable(freq) else freq
        if vd:
            f *= 1 + vd * math.sin(TAU * vr * t)
        s = 0.0
        for k, (ratio, g, tau) in enumerate(partials):
            ph[k] += TAU * f * ratio / SR
            e = g if tau is None else g * math.exp(-t / tau)
            s += e * math.sin(ph[k])
        out[i] = s * min(1.0, t / attack if attack > 0 else 1.0)
    return out


def env_exp(x, tau, hold=0.0):
    return [v * (1.0 if i / SR < hold else math.exp(-(i / SR - hold) / tau)) for i, v in enumerate(x)]


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


# ---- instruments ----------------------------------------------------------------------

def marimba(f, dur=0.6, rng=None):
    x = osc(dur, f, ((1, 1.0, 0.32), (3.93, 0.35, 0.05), (10.7, 0.08, 0.012)), attack=0.0015)
    if rng:  # a touch of mallet
        click = lowpass(noise(0.004, rng), 3000)
        mix(x, [v * 0.3 for v in click])
    return fade(x, 0.0005, 0.03)


def bell(f, dur=1.2, bright=1.0):
    x = osc(dur, f, ((1, 1.0, dur * 0.45), (2.0, 0.45 * bright, dur * 0.3), (2.76, 0.35 * bright, dur * 0.22),
                     (5.4, 0.18 * bright, dur * 0.1), (8.93, 0.07 * bright, dur * 0.05)), attack=0.001)
    return fade(x, 0.0005, 0.05)


def epiano(f, dur=1.0, index=1.8):
    n = int(dur * SR)
    out = []
    pc = pm = 0.0
    for i in range(n):
        t = i / SR
        pm += TAU * f / SR
        pc += TAU * f / SR
        idx = index * math.exp(-t / 0.25) + 0.25
        e = math.exp(-t / (dur * 0.45)) * min(1.0, t / 0.004)
        out.append(e * (math.sin(pc + idx * math.sin(pm)) + 0.15 * math.sin(2 * pc)))
    return fade(out, 0.001, 0.05)


def pluck(f, dur, rng, brightness=0.5, decay=0.996):
    """Karplus-Strong string: bright pluck that mellows as it rings."""
    period = max(2, int(round(SR / f)))
    line = lowpass([rng.uniform(-1, 1) for _ in range(period)], 800 + 6000 * brightness)
    n = int(dur * SR)
    out = [0.0] * n
    j = 0
    for i in range(n):
        a = line[j]
        b = line[(j + 1) % period]
        v = decay * 0.5 * (a + b)
        line[j] = v
        out[i] = a
        j = (j + 1) % period
    return fade(out, 0.001, 0.03)


def bass(f, dur, rng):
    body = osc(dur, f, ((1, 1.0, None), (2, 0.35, 0.15), (3, 0.12, 0.08)), attack=0.004)
    body = env_exp(body, dur * 0.6, hold=0.02)
    string = pluck(f, dur, rng, brightness=0.2, decay=0.995)
    x = [0.75 * a + 0.5 * b for a, b in zip(body, string)]
    return fade(lowpass(x, 1400), 0.002, 0.04)


def pad(freqs, dur):
    out = [0.0] * int(dur * SR)
    for f in freqs:
        for detune in (-0.004, 0.004):
            x = osc(dur, f * (1 + detune), ((1, 0.6, None), (2, 0.15, None), (3, 0.05, None)), attack=0.0)
            mix(out, x)
    n = len(out)
    a, r = int(0.25 * SR), int(0.35 * SR)
    for i in range(n):
        e = min(1.0, i / a) * min(1.0, (n - i) / r)
        out[i] *= e
    return out


def kick(rng):
    x = osc(0.35, lambda t: 48 + 110 * math.exp(-t / 0.035), ((1, 1.0, 0.16),), attack=0.001)
    click = lowpass(noise(0.006, rng), 2500)
    mix(x, [v * 0.25 for v in click])
    return fade(x, 0.0005, 0.05)


def clap(rng, dur=0.18):
    x = bandpass(noise(dur, rng), 1600, 0.9)
    bursts = [0.0, 0.009, 0.018]
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        t = i / SR
        e = max(math.exp(-(t - b) / 0.006) if t >= b else 0.0 for b in bursts[:-1])
        if t >= bursts[-1]:
            e = max(e, math.exp(-(t - bursts[-1]) / 0.06))
        out[i] = v * e
    return fade(out, 0.0005, 0.02)


def hat(rng, dur=0.05, tau=0.015):
    x = highpass(noise(dur, rng), 6000)
    return fade(env_exp(x, tau), 0.0005, 0.01)


def shaker(rng):
    x = highpass(noise(0.08, rng), 4500)
    n = len(x)
    return fade([v * math.sin(math.pi * i / n) ** 2 for i, v in enumerate(x)], 0.001, 0.01)


# ---- effects --------------------------------------------------------------------------

def fx_pop(rng):
    x = osc(0.13, lambda t: 280 + 900 * math.exp(-t / 0.018), ((1, 1.0, 0.045), (2, 0.25, 0.02)), attack=0.001)
    mix(x, [v * 0.15 for v in env_exp(bandpass(noise(0.01, rng), 3000, 1.5), 0.003)])
    return fade(x, 0.0005, 0.02)


def fx_popw(rng):
    x = osc(0.1, lambda t: 520 + 1100 * math.exp(-t / 0.012), ((1, 1.0, 0.035), (1.5, 0.3, 0.02)), attack=0.001)
    mix(x, [v * 0.3 for v in osc(0.06, 1800, ((1, 1.0, 0.012),))])
    return fade(x, 0.0005, 0.02)


def fx_click(rng):
    x = osc(0.05, 2200, ((1, 1.0, 0.008), (2.3, 0.3, 0.004)), attack=0.0005)
    mix(x, [v * 0.4 for v in env_exp(highpass(noise(0.01, rng), 3000), 0.002)])
    return fade(x, 0.0003, 0.01)


def fx_jump(rng):
    x = osc(0.28, lambda t: 260 * (1 + 2.2 * (t / 0.28) ** 0.7), ((1, 1.0, None), (2, 0.25, None)), attack=0.004,
            vibrato=(18, 0.015))
    n = len(x)
    x = [v * (1 - i / n) ** 1.4 for i, v in enumerate(x)]
    return fade(x, 0.002, 0.03)


def fx_win(rng):
    out = buf(1.9)
    notes = [72, 76, 79, 84]  # C E G C
    for k, m in enumerate(notes):
        mix(out, marimba(midi(m), 0.7, rng), int(k * 0.095 * SR), 0.8)
    t0 = int(0.45 * SR)
    for m in (79, 84, 88):  # final chord
        mix(out, marimba(midi(m), 1.2, rng), t0, 0.6)
    for k, m in enumerate((96, 100, 103, 108)):  # sparkle on top
        mix(out, bell(midi(m), 0.7, 0.5), t0 + int((0.05 + 0.06 * k) * SR), 0.12)
    return fade(out, 0.001, 0.2)


def fx_lose(rng):
    out = buf(2.0)
    phrase = [(79, 0.0, 0.32), (77, 0.3, 0.32), (76, 0.6, 0.32), (74, 0.9, 0.32), (72, 1.2, 0.8)]
    for m, at, d in phrase:
        x = osc(d + 0.25, midi(m) * 0.5, ((1, 1.0, None), (2, 0.35, 0.3), (3, 0.15, 0.2)), attack=0.02,
                vibrato=(5, 0.006 if d > 0.5 else 0.0))
        x = env_exp(x, 0.35 if d < 0.5 else 0.6, hold=d * 0.3)
        mix(out, lowpass(x, 1800), int(at * SR), 0.7)
    return fade(out, 0.002, 0.25)


def fx_woosh(rng, dur=0.42):
    n = int(dur * SR)
    sweep = lambda i: 350 + 1500 * math.sin(math.pi * i / n) ** 1.5
    x = bandpass(noise(dur, rng), sweep, 1.6)
    x = [v * math.sin(math.pi * i / n) ** 2 for i, v in enumerate(x)]
    return fade(lowpass(x, 4000), 0.005, 0.03)


def fx_bridge_clear(rng):
    out = buf(1.6)
    for k, m in enumerate((79, 84, 88, 91, 96)):
        mix(out, bell(midi(m), 1.2, 0.8), int(k * 0.07 * SR), 0.5)
    for k in range(10):  # shimmer
        mix(out, bell(midi(rng.choice((96, 100, 103, 108))), 0.4, 0.3), int((0.35 + 0.05 * k) * SR), 0.08)
    return fade(out, 0.001, 0.2)


def fx_poof(rng):
    x = lowpass(noise(0.38, rng), lambda i: 2500 * math.exp(-i / SR / 0.12) + 300)
    x = [v * min(1.0, i / (0.01 * SR)) * math.exp(-i / SR / 0.09) for i, v in enumerate(x)]
    mix(x, osc(0.2, lambda t: 90 + 60 * math.exp(-t / 0.03), ((1, 1.0, 0.06),)), 0, 0.5)
    return fade(x, 0.002, 0.05)


def fx_water(rng):
    out = lowpass(noise(0.9, rng), lambda i: 3000 * math.exp(-i / SR / 0.15) + 500)
    out = [v * min(1.0, i / (0.006 * SR)) * math.exp(-i / SR / 0.16) for i, v in enumerate(out)]
    for _ in range(14):  # bubbles: short rising blips
        f0 = rng.uniform(500, 1300)
        d = rng.uniform(0.03, 0.07)
        blip = osc(d, lambda t, f0=f0, d=d: f0 * (1 + 0.8 * t / d), ((1, 1.0, d / 2.5),), attack=0.002)
        mix(out, blip, int(rng.uniform(0.05, 0.7) * SR), 0.25)
    return fade(out, 0.001, 0.08)


def fx_bomb_on(rng):
    x = osc(0.16, 988, ((1, 1.0, None), (3, 0.2, None)), attack=0.002)
    n = len(x)
    x = [v * (1 if i < n * 0.6 else (n - i) / (n * 0.4)) for i, v in enumerate(x)]
    tick = env_exp(bandpass(noise(0.02, rng), 2500, 2), 0.004)
    mix(x, tick, 0, 0.6)
    return fade(x, 0.001, 0.01)


def fx_boom(rng):
    x = lowpass(noise(1.3, rng), lambda i: 1800 * math.exp(-i / SR / 0.12) + 120)
    x = [v * min(1.0, i / (0.003 * SR)) * math.exp(-i / SR / 0.32) for i, v in enumerate(x)]
    mix(x, osc(0.9, lambda t: 36 + 70 * math.exp(-t / 0.06), ((1, 1.0, 0.28),), attack=0.002), 0, 0.9)
    crackle = [v * math.exp(-i / SR / 0.2) for i, v in enumerate(highpass(noise(0.6, rng), 2000))]
    crackle = [v if rng.random() < 0.08 else v * 0.1 for v in crackle]
    mix(x, crackle, int(0.02 * SR), 0.25)
    return fade(x, 0.001, 0.2)


def fx_loot_box(rng):
    out = buf(1.4)
    for k, m in enumerate((76, 79, 84, 88, 91)):
        mix(out, marimba(midi(m), 0.6, rng), int(k * 0.06 * SR), 0.55)
    mix(out, bell(midi(96), 1.0, 0.9), int(0.32 * SR), 0.35)
    mix(out, bell(midi(103), 0.9, 0.6), int(0.4 * SR), 0.2)
    return fade(out, 0.001, 0.2)


def fx_chest_open(rng):
    out = buf(0.9)
    knock = bandpass([v * math.exp(-i / SR / 0.004) for i, v in enumerate(noise(0.1, rng))], 220, 6)
    mix(out, knock, 0, 4.0)
    creak = osc(0.35, lambda t: 300 + 500 * t, ((1, 1.0, None), (2, 0.6, None), (3, 0.4, None)), attack=0.02,
                vibrato=(32, 0.04))
    creak = lowpass([v * math.sin(math.pi * i / len(creak)) for i, v in enumerate(creak)], 1500)
    mix(out, creak, int(0.05 * SR), 0.25)
    for k, m in enumerate((84, 88, 91, 96)):
        mix(out, bell(midi(m), 0.5, 0.5), int((0.35 + 0.05 * k) * SR), 0.25)
    return fade(out, 0.001, 0.1)


def fx_talking(rng):
    out = buf(0.95)
    at = 0.0
    while at < 0.8:
        d = rng.uniform(0.06, 0.12)
        f0 = rng.uniform(230, 330)
        formants = rng.choice(((700, 1200), (400, 2000), (500, 900), (300, 2300), (600, 1700)))
        n = int(d * SR)
        src = [((i * f0 / SR) % 1.0) * 2 - 1 for i in range(n)]  # buzzy voice
        v = [a * 1.0 + b * 0.6 for a, b in zip(bandpass(src, formants[0], 5), bandpass(src, formants[1], 7))]
        v = [s * math.sin(math.pi * i / n) for i, s in enumerate(v)]
        mix(out, v, int(at * SR))
        at += d + rng.uniform(0.01, 0.04)
    return fade(lowpass(out, 3500), 0.002, 0.05)


def fx_magnet(rng):
    # A rising electric hum with a soft shimmer: the pull switching on.
    dur = 0.7
    x = osc(dur, lambda t: 110 + 90 * (t / dur), ((1, 1.0, None), (2, 0.5, None), (3, 0.3, None), (5, 0.12, None)),
            attack=0.03, vibrato=(11, 0.02))
    n = len(x)
    x = [v * math.sin(math.pi * min(1.0, i / n * 1.2)) ** 0.8 for i, v in enumerate(x)]
    x = lowpass(x, 2500)
    mix(x, [v * 0.15 for v in bell(midi(88), dur, 0.4)[:n]])
    return fade(x, 0.01, 0.08)


def fx_convert(rng):
    # A quick upward arpeggio of bells: planks changing colour.
    out = buf(0.7)
    for k, m in enumerate((72, 76, 79, 84)):
        mix(out, bell(midi(m), 0.5, 0.7), int(k * 0.05 * SR), 0.45)
    mix(out, [v * 0.25 for v in fx_woosh(rng, 0.3)], 0)
    return fade(out, 0.001, 0.1)


def fx_boomerang(rng):
    # Whirring throw: a woosh with a fast spinning flutter.
    dur = 0.5
    x = fx_woosh(rng, dur)
    n = len(x)
    x = [v * (0.55 + 0.45 * math.sin(TAU * 22 * i / SR)) for i, v in enumerate(x)]
    mix(x, [v * 0.2 for v in osc(dur, lambda t: 300 + 200 * math.sin(TAU * 22 * t), ((1, 1.0, 0.2),))[:n]])
    return fade(x, 0.003, 0.05)


def two_tone(a, b):
    def make(rng):
        out = buf(0.22)
        for k, m in enumerate((a, b)):
            x = osc(0.14, midi(m), ((1, 1.0, 0.07), (2, 0.2, 0.03)), attack=0.002)
            mix(out, fade(x, 0.001, 0.02), int(k * 0.07 * SR))
        return fade(out, 0.001, 0.02)
    return make


# Footsteps: four variants per ground, each a little different.

def step_wood(variant):
    def make(rng):
        f = (190, 215, 240, 205)[variant]
        imp = [v * math.exp(-i / SR / 0.002) for i, v in enumerate(noise(0.12, rng))]
        x = [a * 1.0 + b * 0.5 + c * 0.25 for a, b, c in
             zip(bandpass(imp, f, 9), bandpass(imp, f * 2.6, 8), bandpass(imp, f * 5.1, 6))]
        x = env_exp(x, 0.03)
        return fade(x, 0.0005, 0.02)
    return make


def step_grains(dur, count, band, q, tail, low_mix, lowcut):
    def make(rng):
        out = [0.0] * int(dur * SR)
        for _ in range(count):
            at = int(rng.uniform(0, dur * 0.55) * (rng.random() ** 0.7) * SR)
            g = rng.uniform(0.3, 1.0)
            grain = [v * math.exp(-i / SR / tail) for i, v in enumerate(noise(0.03, rng))]
            mix(out, grain, at, g)
        x = bandpass(out, band, q)
        if low_mix:
            mix(x, [v * low_mix for v in lowpass(out, lowcut)])
        n = len(x)
        x = [v * (1 - i / n) ** 1.5 for i, v in enumerate(x)]
        return fade(x, 0.001, 0.02)
    return make


def step_grass(variant):
    return step_grains(0.16, 14 + 3 * variant, 3500 + 400 * variant, 0.8, 0.004, 0.0, 0)


def step_snow(variant):
    return step_grains(0.2, 40 + 6 * variant, 1800 + 250 * variant, 1.2, 0.0015, 0.6, 500)


def step_sand(variant):
    return step_grains(0.17, 26 + 4 * variant, 1200 + 150 * variant, 0.7, 0.003, 0.8, 700)


EFFECTS = {
    "Pop": (fx_pop, -2), "Popw": (fx_popw, -2), "Click": (fx_click, -4), "Jump": (fx_jump, -4),
    "Win": (fx_win, -2), "Lose": (fx_lose, -3), "WooshSoft": (fx_woosh, -4), "BridgeClear": (fx_bridge_clear, -2),
    "PoofSoft": (fx_poof, -4), "Water": (fx_water, -3), "BombOn": (fx_bomb_on, -5), "Boom": (fx_boom, -1),
    "LootBox": (fx_loot_box, -2), "ChestOpen": (fx_chest_open, -2), "Talking": (fx_talking, -4),
    "DialogButton": (two_tone(76, 81), -4), "ButtonBack": (two_tone(81, 76), -4),
    "Magnet": (fx_magnet, -4), "Convert": (fx_convert, -3), "Boomerang": (fx_boomerang, -4),
}
for _v in range(4):
    EFFECTS["Footstep_Wood%d" % (_v + 1)] = (step_wood(_v), -3)
    EFFECTS["Footstep_Grass%d" % (_v + 1)] = (step_grass(_v), -3)
    EFFECTS["Footstep_Snow%d" % (_v + 1)] = (step_snow(_v), -3)
    EFFECTS["Footstep_Sand%d" % (_v + 1)] = (step_sand(_v), -3)


# ---- music ----------------------------------------------------------------------------

CHORDS = {  # root MIDI note (octave 3) and triad intervals
    "C": (48, (0, 4, 7)), "G": (43, (0, 4, 7)), "Am": (45, (0, 3, 7)), "F": (41, (0, 4, 7)),
    "D": (50, (0, 4, 7)), "Em": (40, (0, 3, 7)), "Dm": (50, (0, 3, 7)), "Bb": (46, (0, 4, 7)),
    "A": (45, (0, 4, 7)), "Bm": (47, (0, 3, 7)),
}

# Each track: tempo, bars of (chord, beats), melody per bar as (beat, length, MIDI note), style.
TRACKS = {
    "Home": dict(bpm=120, style="home", bars=[
        [("C", 4)], [("Am", 4)], [("F", 4)], [("G", 4)], [("C", 4)], [("Am", 4)], [("F", 2), ("G", 2)], [("C", 4)]],
        melody=[
            [(0, 1, 76), (1, 1, 79), (2, 1.5, 84), (3.5, 0.5, 83)],
            [(0, 1.5, 81), (1.5, 0.5, 79), (2, 1, 76), (3, 1, 72)],
            [(0, 1, 77), (1, 1, 81), (2, 1.5, 84), (3.5, 0.5, 81)],
            [(0, 2, 79), (2, 0.5, 74), (2.5, 0.5, 76), (3, 1, 79)],
            [(0, 1, 76), (1, 1, 79), (2, 1, 84), (3, 0.5, 86), (3.5, 0.5, 84)],
            [(0, 1.5, 81), (1.5, 0.5, 84), (2, 1, 81), (3, 1, 76)],
            [(0, 1, 77), (1, 1, 81), (2, 1, 79), (3, 0.5, 77), (3.5, 0.5, 74)],
            [(0, 3, 72)]]),
    "Map1": dict(bpm=140, style="drive", bars=[
        [("G", 4)], [("D", 4)], [("Em", 4)], [("C", 4)], [("G", 4)], [("D", 4)], [("C", 2), ("D", 2)], [("G", 4)]],
        melody=[
            [(0, .5, 79), (.5, .5, 83), (1, .5, 86), (1.5, .5, 83), (2, 1, 88), (3, 1, 86)],
            [(0, .5, 78), (.5, .5, 81), (1, .5, 86), (1.5, .5, 81), (2, 1.5, 83), (3.5, .5, 81)],
            [(0, .5, 79), (.5, .5, 83), (1, 1, 88), (2, .5, 86), (2.5, .5, 83), (3, 1, 79)],
            [(0, 1.5, 84), (1.5, .5, 83), (2, 1, 81), (3, 1, 76)],
            [(0, .5, 79), (.5, .5, 83), (1, .5, 86), (1.5, .5, 83), (2, 1, 88), (3, 1, 86)],
            [(0, .5, 78), (.5, .5, 81), (1, .5, 86), (1.5, .5, 88), (2, 1, 90), (3, 1, 86)],
            [(0, .5, 88), (.5, .5, 84), (1, 1, 81), (2, .5, 86), (2.5, .5, 81), (3, 1, 78)],
            [(0, 2.5, 79)]]),
    "Map2": dict(bpm=147, style="bounce", bars=[
        [("F", 4)], [("C", 4)], [("Dm", 4)], [("Bb", 4)], [("F", 4)], [("C", 4)], [("Bb", 2), ("C", 2)], [("F", 4)]],
        melody=[
            [(0, .5, 81), (.5, .5, 84), (1, .5, 81), (1.5, .5, 77), (2, 1, 84), (3, .5, 86), (3.5, .5, 84)],
            [(0, 1, 79), (1, .5, 76), (1.5, .5, 79), (2, 1.5, 84), (3.5, .5, 79)],
            [(0, .5, 81), (.5, .5, 86), (1, .5, 81), (1.5, .5, 77), (2, 1, 74), (3, 1, 77)],
            [(0, 1.5, 82), (1.5, .5, 81), (2, 1, 79), (3, 1, 74)],
            [(0, .5, 81), (.5, .5, 84), (1, .5, 81), (1.5, .5, 77), (2, 1, 84), (3, .5, 86), (3.5, .5, 84)],
            [(0, .5, 84), (.5, .5, 88), (1, 1, 91), (2, .5, 88), (2.5, .5, 84), (3, 1, 79)],
            [(0, 1, 86), (1, 1, 82), (2, 1, 84), (3, .5, 79), (3.5, .5, 76)],
            [(0, 2.5, 77)]]),
    "Map3": dict(bpm=126, style="dream", bars=[
        [("D", 4)], [("A", 4)], [("Bm", 4)], [("G", 4)], [("D", 4)], [("A", 4)], [("G", 2), ("A", 2)], [("D", 4)]],
        melody=[
            [(0, 1.5, 78), (1.5, .5, 81), (2, 2, 86)],
            [(0, 1, 85), (1, 1, 81), (2, 1.5, 76), (3.5, .5, 78)],
            [(0, 1.5, 83), (1.5, .5, 81), (2, 1, 78), (3, 1, 74)],
            [(0, 1, 79), (1, 1, 83), (2, 2, 86)],
            [(0, 1.5, 90), (1.5, .5, 88), (2, 2, 86)],
            [(0, 1, 85), (1, 1, 88), (2, 1.5, 81), (3.5, .5, 85)],
            [(0, 1, 83), (1, 1, 79), (2, 1, 81), (3, 1, 76)],
            [(0, 3, 74)]]),
}


def voicing(name):
    root, iv = CHORDS[name]
    notes = sorted(((root + i - 57) % 12) + 57 for i in iv)  # close voicing in 57..68
    return notes, root - 12 if root >= 48 else root


def render_track(spec, rng):
    beat = 60.0 / spec["bpm"]
    spb = int(round(beat * SR))
    total = spb * 4 * len(spec["bars"])
    lead, keys, low, drums = [0.0] * total, [0.0] * total, [0.0] * total, [0.0] * total
    style = spec["style"]
    K, C, H, S = kick(rng), clap(rng), hat(rng), shaker(rng)
    Hopen = hat(rng, 0.12, 0.05)

    def at(bar, b):
        return int(round((bar * 4 + b) * spb))

    for bar, chords in enumerate(spec["bars"]):
        b0 = 0.0
        for name, length in chords:
            notes, broot = voicing(name)
            fr = [midi(n) for n in notes]
            if style == "home":
                for b in (0, 2):
                    if b < length:
                        for f in fr:
                            mix(keys, epiano(f, beat * 2.2, 1.2), at(bar, b0 + b), 0.16, True)
                for b, n in ((0, broot), (1.5, broot + 7), (2, broot), (3.5, broot + 12)):
                    if b < length:
                        mix(low, bass(midi(n), beat * 1.2, rng), at(bar, b0 + b), 0.5, True)
            elif style == "drive":
                for k in range(int(length * 2)):
                    if k % 2:
                        for f in fr:
                            mix(keys, pluck(f * 2, beat * 0.6, rng, 0.55, 0.993), at(bar, b0 + k * 0.5), 0.1, True)
                    n = broot + (12 if k % 2 else 0)
                    mix(low, bass(midi(n), beat * 0.5, rng), at(bar, b0 + k * 0.5), 0.42, True)
            elif style == "bounce":
                for b in (0, 1.5, 2.5):
                    if b < length:
                        for f in fr:
                            mix(keys, epiano(f, beat * 1.2, 2.2), at(bar, b0 + b), 0.13, True)
                pattern = (0, 7, 12, 7)
                for k in range(int(length * 2)):
                    mix(low, bass(midi(broot + pattern[k % 4]), beat * 0.45, rng), at(bar, b0 + k * 0.5), 0.42, True)
            else:  # dream
                mix(keys, pad(fr, beat * length + 0.1), at(bar, b0), 0.08, True)
                for k in range(int(length * 2)):  # slow arpeggio
                    f = fr[(k * 2 + bar) % 3] * 2
                    mix(keys, bell(f, beat * 1.5, 0.4), at(bar, b0 + k * 0.5), 0.06, True)
                mix(low, bass(midi(broot), beat * length * 0.9, rng), at(bar, b0), 0.5, True)
                if length > 2:
                    mix(low, bass(midi(broot + 7), beat * 1.2, rng), at(bar, b0 + 2.5), 0.3, True)
            b0 += length
        # Drums, per bar.
        if style == "home":
            for b in (0, 2):
                mix(drums, K, at(bar, b), 0.55, True)
            for b in (1, 3):
                mix(drums, C, at(bar, b), 0.18, True)
            for k in range(8):
                mix(drums, H, at(bar, k * 0.5), 0.08 if k % 2 else 0.05, True)
        elif style == "drive":
            for b in range(4):
                mix(drums, K, at(bar, b), 0.6, True)
                mix(drums, Hopen, at(bar, b + 0.5), 0.07, True)
            for b in (1, 3):
                mix(drums, C, at(bar, b), 0.3, True)
            for k in range(16):
                mix(drums, H, at(bar, k * 0.25), 0.035, True)
        elif style == "bounce":
            for b in (0, 1.5, 2, 3.5 if bar % 2 else 2.75):
                mix(drums, K, at(bar, b), 0.55, True)
            for b in (1, 3):
                mix(drums, C, at(bar, b), 0.3, True)
            for k in range(16):
                mix(drums, H, at(bar, k * 0.25), 0.05 if k % 2 == 0 else 0.025, True)
        else:
            mix(drums, K, at(bar, 0), 0.45, True)
            mix(drums, K, at(bar, 2.5), 0.3, True)
            for k in range(8):
                mix(drums, S, at(bar, k * 0.5), 0.07 if k % 2 else 0.04, True)
            mix(drums, C, at(bar, 3), 0.12, True)
        # Lead.
        for b, length, n in spec["melody"][bar]:
            f = midi(n)
            if style in ("home", "bounce"):
                x = marimba(f, max(0.4, length * beat + 0.25), rng)
                gain = 0.34
            elif style == "drive":
                x = [a + 0.6 * c for a, c in zip(pluck(f, length * beat + 0.3, rng, 0.7, 0.997),
                                                 bell(f, length * beat + 0.3, 0.3))]
                gain = 0.28
            else:
                x = bell(f, length * beat + 0.8, 0.6)
                gain = 0.3
            mix(lead, x, at(bar, b), gain, True)
    if style == "drive":
        lead = lowpass(lead, 5000)
    out = [a + b + c + d for a, b, c, d in zip(lead, keys, low, drums)]
    # Gentle bus compression so the loop sits at a steady level.
    out = [math.tanh(1.4 * v) / math.tanh(1.4) for v in out]
    return out


MUSIC = {name: (lambda rng, s=spec: render_track(s, rng), -3) for name, spec in TRACKS.items()}


# ---- output ---------------------------------------------------------------------------

def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = bytearray()
    for v in samples:
        data += struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(bytes(data))


def remove_dc(x):
    m = sum(x) / max(1, len(x))
    return [v - m for v in x]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "..", "content", "Sounds"))
    ap.add_argument("--only", nargs="*", help="names to make (default: all)")
    args = ap.parse_args()
    jobs = [("Effects", n, f, p) for n, (f, p) in EFFECTS.items()] + [("Musics", n, f, p) for n, (f, p) in MUSIC.items()]
    for folder, name, make, peak_db in jobs:
        if args.only and name not in args.only:
            continue
        rng = random.Random(zlib.crc32(name.encode()))
        x = make(rng)
        if folder == "Effects":
            x = fade(remove_dc(x), 0.001, 0.01)
        x = normalise(x, db(peak_db))
        path = os.path.normpath(os.path.join(args.out, folder, name + ".wav"))
        write_wav(path, x)
        print("%-22s %6.2f s  %s" % (name, len(x) / SR, path))


if __name__ == "__main__":
    main()
