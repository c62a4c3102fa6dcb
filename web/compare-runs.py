#!/usr/bin/env python3
"""Compares two folders of recorded headless runs (scripts/record-runs.sh), the native build's
and the web build's: messages, exit status, dumps and screenshots must be equal byte for byte;
the mixed sound is compared sample by sample, and where it differs is said.

    compare-runs.py NATIVE_DIR WEB_DIR
"""
import os
import sys
import wave


def samples(path):
    with wave.open(path, 'rb') as w:
        return w.getnchannels(), w.readframes(w.getnframes())


def compare_audio(a, b):
    channels_a, data_a = samples(a)
    channels_b, data_b = samples(b)
    if channels_a != channels_b or len(data_a) != len(data_b):
        return f'different lengths ({len(data_a)} and {len(data_b)} bytes)'
    count = len(data_a) // 2
    differing = 0
    largest = 0
    first = None
    for i in range(count):
        x = int.from_bytes(data_a[2 * i:2 * i + 2], 'little', signed=True)
        y = int.from_bytes(data_b[2 * i:2 * i + 2], 'little', signed=True)
        if x != y:
            differing += 1
            largest = max(largest, abs(x - y))
            if first is None:
                first = i // channels_a
    if differing == 0:
        return None
    return f'{differing} of {count} samples differ, by {largest} at most, the first at {first / 44100:.3f} s'


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    native, web = sys.argv[1:]
    keys_native = set(os.listdir(native))
    keys_web = set(os.listdir(web))
    both = sorted(keys_native & keys_web)
    failures = 0
    sound_notes = []
    equal_files = 0
    for key in both:
        names = sorted(set(os.listdir(os.path.join(native, key))) | set(os.listdir(os.path.join(web, key))))
        for name in names:
            a, b = os.path.join(native, key, name), os.path.join(web, key, name)
            if not os.path.exists(a) or not os.path.exists(b):
                print(f'{key}/{name}: only in the {"web" if os.path.exists(b) else "native"} run')
                failures += 1
                continue
            if name in ('audio.sha256', 'input.txt'):
                continue
            if name == 'audio.wav':
                note = compare_audio(a, b)
                if note:
                    sound_notes.append(f'{key}: {note}')
                else:
                    equal_files += 1
                continue
            with open(a, 'rb') as fa, open(b, 'rb') as fb:
                if fa.read() != fb.read():
                    print(f'{key}/{name}: differs')
                    failures += 1
                else:
                    equal_files += 1
    for note in sound_notes:
        print(f'sound {note}')
    only = (keys_native ^ keys_web)
    print(f'{len(both)} runs in both, {len(only)} in one only; {equal_files} files equal, {failures} differing, '
          f'{len(sound_notes)} sounds differing')
    for key in sorted(only):
        side = 'native' if key in keys_native else 'web'
        first = open(os.path.join(native if side == 'native' else web, key, 'input.txt')).readline().strip()
        print(f'  only in the {side} runs: {key} ({first} ...)')
    sys.exit(1 if failures or not both else 0)


if __name__ == '__main__':
    main()
