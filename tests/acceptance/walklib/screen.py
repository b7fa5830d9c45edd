"""What a person sees: the X screen's pixels, read with xwd, and PNG files written and read.

Only the standard library: xwd gives raw pixels, zlib packs and unpacks PNG.
"""

import struct
import subprocess
import zlib


class Image:
    """An RGB picture held as rows of bytes (R, G, B per pixel)."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows  # list of bytes, 3 * width each

    def pixel(self, x, y):
        row = self.rows[y]
        return row[3 * x], row[3 * x + 1], row[3 * x + 2]

    def crop(self, x, y, width, height):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + width), min(self.height, y + height)
        if x1 <= x0 or y1 <= y0:
            return Image(0, 0, [])
        return Image(x1 - x0, y1 - y0, [r[3 * x0:3 * x1] for r in self.rows[y0:y1]])

    def count(self, predicate):
        """How many pixels satisfy predicate(r, g, b)."""
        n = 0
        for row in self.rows:
            for i in range(0, len(row), 3):
                if predicate(row[i], row[i + 1], row[i + 2]):
                    n += 1
        return n

    def dark_pixels(self, limit=100):
        """Pixels darker than `limit` in every channel: ink on a white page."""
        n = 0
        for row in self.rows:
            r, g, b = row[0::3], row[1::3], row[2::3]
            n += sum(1 for i in range(len(r)) if r[i] < limit and g[i] < limit and b[i] < limit)
        return n

    def ink(self, limit=230):
        """Pixels that are not near white: anything drawn on a white page, antialiased
        thin lines included."""
        n = 0
        for row in self.rows:
            r, g, b = row[0::3], row[1::3], row[2::3]
            n += sum(1 for i in range(len(r)) if min(r[i], g[i], b[i]) < limit)
        return n

    def differing(self, other, tolerance=40):
        """How many pixels differ from `other` (of the same size) by more than
        `tolerance` in some channel."""
        if (self.width, self.height) != (other.width, other.height):
            return self.width * self.height
        n = 0
        for a, b in zip(self.rows, other.rows):
            if a != b:
                n += sum(1 for i in range(0, len(a), 3)
                         if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > tolerance)
        return n

    def longest_dark_run(self, horizontal=True, limit=100):
        """The longest run of dark pixels along one row (or one column): an axis line."""
        best = 0
        lines = self.height if horizontal else self.width
        length = self.width if horizontal else self.height
        for line in range(lines):
            run = 0
            for i in range(length):
                r, g, b = self.pixel(i, line) if horizontal else self.pixel(line, i)
                run = run + 1 if max(r, g, b) < limit else 0
                best = max(best, run)
        return best

    def colours(self):
        """The distinct colours, for telling a drawn picture from a flat one."""
        seen = set()
        for row in self.rows:
            for i in range(0, len(row), 3):
                seen.add(row[i:i + 3])
        return seen

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(r) for r in self.rows)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(_chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(_chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(_chunk(b"IEND", b""))


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def grab(display):
    """The whole screen of `display` (a Display, read from its framebuffer file, or a
    display name, read with xwd) as an Image."""
    if hasattr(display, "framebuffer"):
        with open(display.framebuffer, "rb") as f:
            return from_xwd(f.read())
    return from_xwd(subprocess.run(["xwd", "-root", "-silent", "-display", display], check=True,
                                   capture_output=True, timeout=30).stdout)


def from_xwd(data):
    """An Image of an XWD file's pixels (24 or 32 bits a pixel, 8 bits a channel)."""
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    masks = header[14:17]
    colours = header[19]
    pixels = data[header_size + 12 * colours:]
    step = bits_per_pixel // 8
    if step not in (3, 4) or masks != (0xFF0000, 0xFF00, 0xFF):
        raise RuntimeError("unexpected screen format: %d bits a pixel" % bits_per_pixel)
    # Pixels 0xRRGGBB in 3 or 4 bytes, least significant byte first when byte_order is 0.
    r_at, g_at, b_at = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + step * width]
        row = bytearray(3 * width)
        row[0::3] = line[r_at::step]
        row[1::3] = line[g_at::step]
        row[2::3] = line[b_at::step]
        rows.append(bytes(row))
    return Image(width, height, rows)


def read_png(source):
    """Decodes an 8-bit, non-interlaced PNG (grey, RGB, grey+alpha or RGBA) into an Image
    over white. `source` is a path or the file's bytes."""
    data = source if isinstance(source, (bytes, bytearray)) else open(source, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour_type)
    if depth != 8 or channels is None or interlace:
        raise ValueError("unsupported PNG: depth %d, colour type %d" % (depth, colour_type))
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 0xFF
        previous = line
        row = bytearray(3 * width)
        for x in range(width):
            px = line[x * channels:(x + 1) * channels]
            if channels <= 2:
                r = g = b = px[0]
            else:
                r, g, b = px[0], px[1], px[2]
            alpha = px[-1] if channels in (2, 4) else 255
            row[3 * x:3 * x + 3] = bytes(((c * alpha + 255 * (255 - alpha)) // 255) for c in (r, g, b))
        rows.append(bytes(row))
    return Image(width, height, rows)
