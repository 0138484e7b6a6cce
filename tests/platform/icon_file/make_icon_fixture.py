#!/usr/bin/env python3
"""Writes icon_file_corpus/two_icons.exe: a minimal PE32 file whose resources hold one icon
group of two pictures, 16x16 red and 32x32 blue (32-bit DIBs), for the icon extraction tests."""
import struct
import sys
from pathlib import Path


def dib(size, bgra):
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytes(bgra) * (size * size)
    mask = b'\0' * (((size + 31) // 32) * 4 * size)
    return header + pixels + mask


def directory(entries):
    """entries: list of (id, offset, is_subdirectory) -> bytes of a resource directory."""
    out = struct.pack('<IIHHHH', 0, 0, 0, 0, 0, len(entries))
    for ident, offset, sub in entries:
        out += struct.pack('<II', ident, offset | (0x80000000 if sub else 0))
    return out


def build():
    section_rva, section_file = 0x1000, 0x200
    icons = [dib(16, (0, 0, 255, 255)), dib(32, (255, 0, 0, 255))]
    group = struct.pack('<HHH', 0, 1, 2)
    for n, (size, data) in enumerate(zip((16, 32), icons), start=1):
        group += struct.pack('<BBBBHHIH', size, size, 0, 0, 1, 32, len(data), n)
    # Layout: root, type-3 dir, type-14 dir, three language dirs, three data entries, then data.
    def size(count):
        return 16 + 8 * count
    t3 = size(2)
    t14 = t3 + size(2)
    lang = [t14 + size(1) + size(1) * n for n in range(3)]
    entries = lang[2] + size(1)
    data_at = entries + 3 * 16
    blobs = icons + [group]
    offsets, at = [], data_at
    for blob in blobs:
        offsets.append(at)
        at += (len(blob) + 3) & ~3
    rsrc = directory([(3, t3, True), (14, t14, True)])
    rsrc += directory([(1, lang[0], True), (2, lang[1], True)])
    rsrc += directory([(1, lang[2], True)])
    for n in range(3):
        rsrc += directory([(0x409, entries + 16 * n, False)])
    for n in range(3):
        rsrc += struct.pack('<IIII', section_rva + offsets[n], len(blobs[n]), 0, 0)
    for blob in blobs:
        rsrc += blob + b'\0' * (((len(blob) + 3) & ~3) - len(blob))
    raw_size = (len(rsrc) + 0x1FF) & ~0x1FF
    dos = b'MZ' + b'\0' * 0x3A + struct.pack('<I', 0x40)
    coff = struct.pack('<HHIIIHH', 0x14C, 1, 0, 0, 0, 224, 0x102)
    optional = struct.pack('<HBBIIIIIIIIIHHHHHHIIIIHHIIIIII', 0x10B, 0, 0, 0, 0, 0, 0, 0, 0, 0x400000,
                           0x1000, 0x200, 4, 0, 0, 0, 4, 0, 0, 0x2000, 0x200, 0, 2, 0, 0, 0, 0, 0, 0, 16)
    dirs = [(0, 0)] * 16
    dirs[2] = (section_rva, len(rsrc))
    optional += b''.join(struct.pack('<II', *d) for d in dirs)
    section = struct.pack('<8sIIIIIIHHI', b'.rsrc', len(rsrc), section_rva, raw_size, section_file, 0, 0, 0, 0,
                          0x40000040)
    headers = dos + b'PE\0\0' + coff + optional + section
    return headers + b'\0' * (section_file - len(headers)) + rsrc + b'\0' * (raw_size - len(rsrc))


if __name__ == '__main__':
    target = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent / 'icon_file_corpus' / 'two_icons.exe')
    target.write_bytes(build())
