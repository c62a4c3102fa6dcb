#!/usr/bin/env python3
"""Makes a site for any game folder: the engine's files of a built site plus the game's files.

    pack.py SITE_DIR GAME_DIR OUT_DIR [--in-place] [--id ID] [--title TITLE]

Small files are packed into one block (game/preload.bin) that the page fetches before the game
starts; when the whole game is larger than PRELOAD_ALL bytes, only the smallest files up to
PRELOAD_BUDGET bytes are, and the rest stay as files under game/files/ that the engine reads in
large blocks (HTTP range requests) when it needs them, so the first frame does not wait for them.
"""
import argparse
import hashlib
import json
import os
import shutil
import sys
import urllib.parse

PRELOAD_ALL = 48 << 20
PRELOAD_BUDGET = 24 << 20
ENGINE_FILES = ('velmora.js', 'velmora.wasm', 'velmora.worker.js', 'index.html', 'page.js', 'page.css', 'zip.js',
                'HEADERS.txt', '_headers')


def say(text):
    print(f'pack: {text}', file=sys.stderr)


def game_files(game):
    found = []
    for folder, dirs, files in os.walk(game):
        dirs.sort()
        for name in sorted(files):
            full = os.path.join(folder, name)
            if os.path.islink(full) or not os.path.isfile(full):
                continue
            relative = os.path.relpath(full, game).replace(os.sep, '/')
            try:
                relative.encode('utf-8')
            except UnicodeEncodeError:
                say(f'{os.fsencode(relative)!r} is no UTF-8 name: left out (rename it in UTF-8)')
                continue
            found.append((relative, os.path.getsize(full)))
    return found


def looks_like_game(game):
    names = {n.lower() for n in os.listdir(game)}
    return 'scx.arc' in names or 'scx' in names


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('site')
    parser.add_argument('game')
    parser.add_argument('out')
    parser.add_argument('--in-place', action='store_true', help='OUT_DIR is the site itself: add only the game')
    parser.add_argument('--id', help='the name of the game\'s save folder in the browser (default: the folder name)')
    parser.add_argument('--title')
    parser.add_argument('--remote-over', type=int, metavar='BYTES',
                        help='every file larger than this stays on the server, whatever the size of the game')
    args = parser.parse_args()
    game = os.path.abspath(args.game)
    if not os.path.isdir(game):
        sys.exit(f'pack: {args.game} is no folder')
    if not looks_like_game(game):
        say(f'{args.game} holds neither scx.arc nor scx/: the page will say that this is no game it can start')
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    if not args.in_place:
        for name in ENGINE_FILES:
            source = os.path.join(args.site, name)
            if os.path.isfile(source):
                shutil.copy2(source, os.path.join(out, name))
        for folder in ('fonts', 'licenses'):
            if os.path.isdir(os.path.join(args.site, folder)):
                shutil.copytree(os.path.join(args.site, folder), os.path.join(out, folder), dirs_exist_ok=True)
    target = os.path.join(out, 'game')
    shutil.rmtree(target, ignore_errors=True)
    os.makedirs(target)
    files = game_files(game)
    total = sum(size for _, size in files)
    preload = set()
    if args.remote_over is not None:
        preload |= {path for path, size in files if size <= args.remote_over}
    elif total <= PRELOAD_ALL:
        preload = {path for path, _ in files}
    else:
        budget = PRELOAD_BUDGET
        for path, size in sorted(files, key=lambda f: (f[1], f[0])):
            if size > budget:
                break
            preload.add(path)
            budget -= size
    entries = []
    offset = 0
    with open(os.path.join(target, 'preload.bin'), 'wb') as block:
        for path, size in files:
            if path in preload:
                with open(os.path.join(game, path), 'rb') as f:
                    data = f.read()
                block.write(data)
                entries.append({'path': path, 'size': len(data), 'offset': offset})
                offset += len(data)
            else:
                copy = os.path.join(target, 'files', path)
                os.makedirs(os.path.dirname(copy), exist_ok=True)
                shutil.copy2(os.path.join(game, path), copy)
                entries.append({'path': path, 'size': size, 'url': 'files/' + urllib.parse.quote(path)})
    name = os.path.basename(game.rstrip('/')) or 'game'
    game_id = args.id or name
    manifest = {'id': game_id, 'title': args.title or name, 'preload': 'preload.bin', 'preloadSize': offset,
                'bytes': total, 'files': entries,
                'digest': hashlib.sha256(json.dumps(entries).encode()).hexdigest()[:16]}
    with open(os.path.join(target, 'manifest.json'), 'w', encoding='utf-8') as f:
        json.dump(manifest, f, ensure_ascii=False, indent=0)
    say(f'{len(files)} files, {total / 1048576:.1f} MB: {len(preload)} preloaded ({offset / 1048576:.1f} MB), '
        f'{len(files) - len(preload)} read on demand; the site is in {out}')


if __name__ == '__main__':
    main()
