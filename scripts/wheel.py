"""The program's icon, a red wheel, as a picture of any size: the window icon's 16 and 32 pixels
are drawn from it by make_art, and the menu entry's 48 to 256 pixels by the Linux bundle."""
import io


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
    # Only the bundle and its test write PNGs; the icon and the logo need no library.
    from PIL import Image

    offsets = [(i + 0.5) / 4 - 0.5 for i in range(4)]
    pixels = []
    for y in range(size):
        for x in range(size):
            hits = [p for p in (pixel(x + dx, y + dy, size) for dx in offsets for dy in offsets)
                    if p is not None]
            if not hits:
                pixels.append((0, 0, 0, 0))
                continue
            colour = [round(sum(p[i] for p in hits) / len(hits)) for i in range(3)]
            pixels.append((*colour, round(255 * len(hits) / 16)))
    image = Image.new("RGBA", (size, size))
    image.putdata(pixels)
    out = io.BytesIO()
    image.save(out, "PNG", optimize=True)
    return out.getvalue()
