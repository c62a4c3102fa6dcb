#!/usr/bin/env python3
"""Assembles a velmora site from a web build: the page, the loader, the wasm and its worker,
the fonts and the licences, and the headers the server must send.

    site.py BUILD_DIR SITE_DIR LICENSES_DIR
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
HEADERS = """Cross-Origin-Opener-Policy: same-origin
Cross-Origin-Embedder-Policy: require-corp
"""
FONTS = [('/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf', 'ipag.ttf'),
         ('/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf', 'ipagp.ttf')]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    build, site, licenses = sys.argv[1:]
    os.makedirs(site, exist_ok=True)
    for name in ('velmora.js', 'velmora.wasm', 'velmora.worker.js'):
        source = os.path.join(build, name)
        if not os.path.isfile(source):
            sys.exit(f'site: {source} was not built')
        shutil.copy2(source, os.path.join(site, name))
    for name in os.listdir(os.path.join(HERE, 'site')):
        shutil.copy2(os.path.join(HERE, 'site', name), os.path.join(site, name))
    os.makedirs(os.path.join(site, 'fonts'), exist_ok=True)
    for source, name in FONTS:
        if os.path.isfile(source):
            shutil.copy2(source, os.path.join(site, 'fonts', name))
    # The headers every static server must send, for those that read them from a file.
    with open(os.path.join(site, 'HEADERS.txt'), 'w') as f:
        f.write('Every file of this site must be served with these two headers (threads need them):\n\n' + HEADERS)
    with open(os.path.join(site, '_headers'), 'w') as f:
        f.write('/*\n' + ''.join('  ' + line + '\n' for line in HEADERS.splitlines()))
    out = os.path.join(site, 'licenses')
    os.makedirs(out, exist_ok=True)
    names = []
    if os.path.isdir(licenses):
        for name in sorted(os.listdir(licenses)):
            source = os.path.join(licenses, name, 'copyright')
            if os.path.isfile(source):
                shutil.copy2(source, os.path.join(out, name + '.txt'))
                names.append(name + '.txt')
    for source, name in (('/usr/share/doc/fonts-ipafont-gothic/copyright', 'fonts-ipafont-gothic.txt'),
                         ('/usr/share/doc/emscripten/copyright', 'emscripten.txt')):
        if os.path.isfile(source):
            shutil.copy2(source, os.path.join(out, name))
            names.append(name)
    with open(os.path.join(out, 'index.html'), 'w') as f:
        f.write('<!doctype html><meta charset="utf-8"><title>Licences</title><h1>Licences of the parts of this site</h1><ul>')
        f.write(''.join(f'<li><a href="{n}">{n[:-4]}</a></li>' for n in names))
        f.write('</ul>\n')


if __name__ == '__main__':
    main()
