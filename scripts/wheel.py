"""The program's icon, a red wheel, as a picture of any size: the window icon's 16 and 32 pixels
are drawn from it by make_art, and the menu entry's 48 to 256 pixels by the Linux bundle."""
import struct
import zlib


def pixel(x, y, size):
    """The colour at (x, y) of a size x size icon, or None where the field is transparent."""
    # A red wheel with a dark tyre and a light hub on a transparent field.
    c = (size - 1) / 2.0
    d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5 / (size / 2.0)
    if d > 0.98:
        return None
    if d > 0.78:
        return (40, 40, 48)
    if d < 0.22:
        return (235, 235, 240)
    spoke = abs(x - c) < size * 0.07 or abs(y - c) < size * 0.07
    return (250, 250, 250) if spoke else (200, 30, 40)


def png(size):
    """The icon as a PNG, its edges smoothed by sampling every pixel 4 x 4 times."""
    offsets = [(i + 0.5) / 4 - 0.5 for i in range(4)]
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            hits = [p for p in (pixel(x + dx, y + dy, size) for dx in offsets for dy in offsets)
                    if p is not None]
            if not hits:
                row += bytes(4)
                continue
            colour = [round(sum(p[i] for p in hits) / len(hits)) for i in range(3)]
            row += bytes(colour + [round(255 * len(hits) / 16)])
        rows.append(bytes(row))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
