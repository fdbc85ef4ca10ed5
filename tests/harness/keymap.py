"""Keys of their own for the characters a script types that the X server's keyboard map
lacks (the Cyrillic ones, on the US map of a virtual X server).

Left to itself, xdotool types such a character by binding it to a spare key, pressing
the key and binding the key back to nothing at once. A program that reads the key's
character from the map only after the key was bound back gets none, and under load the
Cyrillic part of a typed name goes missing: Wine's TranslateMessage asks X for the
character when the program gets to the press, and Qt loses them as well (both seen
with no delay between keys). Bound before the program starts, the keys stay as they
are while it runs, and the program learns them with the rest of the map.

Wine gives each key it cannot place a virtual key from a short list, in key code order,
and a key left without one types nothing; the vendor keys of the map (the media and
launch keys, which no test presses) would use the list up, so they are cleared first."""
import ctypes

NO_SYMBOL = 0
VENDOR = 0x10000000  # the bit of the vendors' key symbols (XF86's media keys, Sun's)
# The connection that made the keys, open until the script ends: a virtual X server
# goes back to its first keyboard map when its last client leaves.
_holder = None


def _keysym(character):
    """X's key symbol for `character`: Latin-1 is its own code, the rest of Unicode is
    0x1000000 and the code point."""
    code = ord(character)
    return code if 0x20 <= code <= 0xFF else 0x1000000 + code


def bind_characters(text):
    """Binds each character of `text` that has no key yet to a spare key code, at both
    the plain and the shifted level; spare are the codes with no symbols or only vendor
    ones, and every one of them is left with none."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

    global _holder
    display = _holder = _holder or x.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the X display")
    low, high = ctypes.c_int(), ctypes.c_int()
    x.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    count = high.value - low.value + 1
    per_code = ctypes.c_int()
    table = x.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per_code))
    rows = [[table[i * per_code.value + j] for j in range(per_code.value)] for i in range(count)]
    x.XFree(table)

    bound = {sym for row in rows for sym in row}
    wanted = []
    for character in text:
        sym = _keysym(character)
        if sym not in bound and character.isprintable():
            wanted.append(sym)
            bound.add(sym)
    spare = [low.value + i for i, row in enumerate(rows) if all(sym == NO_SYMBOL or sym & VENDOR for sym in row)]
    if len(spare) < len(wanted):
        raise RuntimeError(f"{len(wanted)} characters to bind, {len(spare)} spare keys")
    for code, sym in zip(spare, wanted + [NO_SYMBOL] * (len(spare) - len(wanted))):
        symbols = (ctypes.c_ulong * 2)(sym, sym)
        x.XChangeKeyboardMapping(display, code, 2, symbols, 1)
    x.XSync(display, 0)
