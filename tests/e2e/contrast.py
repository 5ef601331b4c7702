"""How well a text reads on its background, as WCAG measures it: the
contrast ratio of two colours, from 1 (the same) to 21 (black on white).
Text reads at READABLE and above."""

READABLE = 4.5


def luminance(colour):
    """The relative luminance of an sRGB colour (r, g, b), each 0 to 255."""
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = colour
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)
