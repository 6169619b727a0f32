"""The images of Skirmlet's icon, largest first, and their colour depth.

make_icon.py draws them; check_pe.py checks the exe against them. This module
needs nothing beyond Python itself, so checking an exe needs no Pillow.
"""

SIZES = (48, 32, 16)
BITS_PER_PIXEL = 24
