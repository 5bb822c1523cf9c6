#!/usr/bin/env python3
"""Makes the Windows icon (vorka.ico) from the app's PNG icons in packaging/linux/icons.

Windows Vista and later read PNG-compressed icon entries, so the PNGs go in unchanged.
Run it again when the icons change: python3 packaging/windows/make_ico.py
"""
import pathlib
import struct

here = pathlib.Path(__file__).resolve().parent
icons = here.parent / "linux" / "icons"
sizes = [16, 24, 32, 48, 64, 128, 256]

images = [(icons / f"{s}x{s}" / "apps" / "app.vorka.Vorka.png").read_bytes() for s in sizes]
header = struct.pack("<HHH", 0, 1, len(images))
offset = len(header) + 16 * len(images)
entries = b""
for size, data in zip(sizes, images):
    edge = 0 if size >= 256 else size  # 0 means 256 in an icon directory
    entries += struct.pack("<BBBBHHII", edge, edge, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
(here / "vorka.ico").write_bytes(header + entries + b"".join(images))
