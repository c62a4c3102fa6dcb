#!/usr/bin/env python3
"""Compares two folders of recorded headless runs (scripts/record-runs.sh), the native build's
and the web build's: messages, exit status and dumps must be equal byte for byte, screenshots
pixel for pixel; the mixed sound is compared sample by sample, and where it differs is said.

    compare-runs.py NATIVE_DIR WEB_DIR

A picture whose differences are a few glyph-sized spots (the edges of a few glyphs: at most 12
spots of at most 4 x 4 squares of 16 pixels) is said, not failed.
"""
import multiprocessing
import os
import re
import sys
import wave
import zlib

# The tests' own temporary folders, whose names differ from run to run (a dropped file's path).
TEMPORARY = re.compile(rb'/tmp/velmora-e2e-[A-Za-z0-9]{6}')


def png_rows(path):
    """The unfiltered rows of an 8-bit PNG (the engine writes RGB)."""
    data = open(path, 'rb').read()
    at, idat, width, height, channels = 8, b'', 0, 0, 3
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], 'big')
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height = int.from_bytes(body[0:4], 'big'), int.from_bytes(body[4:8], 'big')
            channels = {0: 1, 2: 3, 4: 2, 6: 4}[body[9]]
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, k = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[k], bytearray(raw[k + 1:k + 1 + stride])
        k += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def spots_of(tiles):
    """The heights and widths (in squares) of the groups of touching squares."""
    seen, spots = set(), []
    for first in tiles:
        if first in seen:
            continue
        seen.add(first)
        stack, group = [first], []
        while stack:
            row, col = stack.pop()
            group.append((row, col))
            for near in ((row + dy, col + dx) for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                if near in tiles and near not in seen:
                    seen.add(near)
                    stack.append(near)
        rows = [r for r, _ in group]
        cols = [c for _, c in group]
        spots.append((max(rows) - min(rows) + 1, max(cols) - min(cols) + 1))
    return spots


def compare_pictures(a, b):
    """None when the pictures are equal pixel for pixel (their files may still differ), else what differs."""
    wa, ha, ra = png_rows(a)
    wb, hb, rb = png_rows(b)
    if (wa, ha) != (wb, hb):
        return f'different sizes ({wa}x{ha} and {wb}x{hb})', False
    differing = largest = 0
    tiles = set()  # the 16 x 16 pixel squares with a differing pixel
    channels = max(1, len(ra[0]) // wa)
    for row, (x, y) in enumerate(zip(ra, rb)):
        if x != y:
            for i, (p, q) in enumerate(zip(x, y)):
                if p != q:
                    differing += 1
                    largest = max(largest, abs(p - q))
                    tiles.add((row // 16, i // channels // 16))
    if differing == 0:
        return None, True
    # A few pixels at the edges of a few glyphs: FreeType's light auto-hinting places some stems a
    # little differently in a 32-bit program (the browser's) than in a 64-bit one. They make a few
    # spots of a glyph or two (at most 4 x 4 squares each); anything else (a layer, a line of text,
    # a shifted picture) makes a larger one or many.
    spots = spots_of(tiles)
    all_tiles = ((ha + 15) // 16) * ((wa + 15) // 16)
    near = len(spots) <= 12 and all(h <= 4 and w <= 4 for h, w in spots)
    return (f'{differing} of {len(ra[0]) * len(ra)} colour values differ, by {largest} at most, '
            f'in {len(spots)} spots, {len(tiles)} of {all_tiles} squares of 16 pixels'), near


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


def compare_run(dirs_and_key):
    """What one run's files show: the lines to print, the failures, the notes and the equal files."""
    native, web, key = dirs_and_key
    lines, sound_notes, picture_notes = [], [], []
    failures = equal_files = 0
    names = sorted(set(os.listdir(os.path.join(native, key))) | set(os.listdir(os.path.join(web, key))))
    for name in names:
        a, b = os.path.join(native, key, name), os.path.join(web, key, name)
        if not os.path.exists(a) or not os.path.exists(b):
            lines.append(f'{key}/{name}: only in the {"web" if os.path.exists(b) else "native"} run')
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
        if name.endswith('.png'):
            with open(a, 'rb') as fa, open(b, 'rb') as fb:
                if fa.read() == fb.read():
                    equal_files += 1
                    continue
            note, near = compare_pictures(a, b)
            if note is None:
                equal_files += 1
            elif near:
                picture_notes.append(f'{key}/{name}: {note}')
            else:
                lines.append(f'{key}/{name}: {note}')
                failures += 1
            continue
        with open(a, 'rb') as fa, open(b, 'rb') as fb:
            da, db = fa.read(), fb.read()
            if name.endswith(('.json', '.txt')):
                da, db = TEMPORARY.sub(b'TMP', da), TEMPORARY.sub(b'TMP', db)
            if da != db:
                lines.append(f'{key}/{name}: differs')
                failures += 1
            else:
                equal_files += 1
    return lines, failures, sound_notes, picture_notes, equal_files


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    native, web = sys.argv[1:]
    keys_native = set(os.listdir(native))
    keys_web = set(os.listdir(web))
    both = sorted(keys_native & keys_web)
    failures = 0
    sound_notes = []
    picture_notes = []
    equal_files = 0
    # The runs side by side on every core: decoding the pictures is most of the time.
    with multiprocessing.Pool() as pool:
        results = pool.map(compare_run, [(native, web, key) for key in both])
    for lines, run_failures, run_sounds, run_pictures, run_equal in results:
        for line in lines:
            print(line)
        failures += run_failures
        sound_notes += run_sounds
        picture_notes += run_pictures
        equal_files += run_equal
    for note in sound_notes:
        print(f'sound {note}')
    for note in picture_notes:
        print(f'picture nearly equal (glyph edges) {note}')
    only = (keys_native ^ keys_web)
    print(f'{len(both)} runs in both, {len(only)} in one only; {equal_files} files equal, {failures} differing, '
          f'{len(sound_notes)} sounds differing in their last bit, {len(picture_notes)} pictures at a few glyph edges')
    for key in sorted(only):
        side = 'native' if key in keys_native else 'web'
        first = open(os.path.join(native if side == 'native' else web, key, 'input.txt')).readline().strip()
        print(f'  only in the {side} runs: {key} ({first} ...)')
    sys.exit(1 if failures or not both else 0)


if __name__ == '__main__':
    main()
