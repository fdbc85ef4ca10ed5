"""The X screen's pixels, straight from the server with XGetImage through libX11: about
a millisecond a look at a strip, so a script can time a change as well as read one."""
import ctypes
import subprocess


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, up to the ones read here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Shot:
    """One look at a rectangle of the screen: 32-bit pixels, blue, green, red and a pad
    byte, in rows `stride` bytes apart."""

    def __init__(self, left, top, width, height, stride, data):
        self.left, self.top, self.width, self.height, self.stride, self.data = left, top, width, height, stride, data

    def pixel(self, x, y):
        """(red, green, blue) at screen point x, y."""
        at = (y - self.top) * self.stride + 4 * (x - self.left)
        return self.data[at + 2], self.data[at + 1], self.data[at]

    def save(self, path, left, top, width, height):
        """Keeps the part at screen point left, top as an image file (PNG by its name)."""
        rgb = bytearray()
        for y in range(top - self.top, top - self.top + height):
            row = self.data[y * self.stride + 4 * (left - self.left):][:4 * width]
            line = bytearray(3 * width)
            line[0::3], line[1::3], line[2::3] = row[2::4], row[1::4], row[0::4]
            rgb += line
        subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", "rgb:-", path], input=bytes(rgb),
                       check=True, timeout=30)


class Screen:
    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XDefaultScreen.argtypes = [ctypes.c_void_p]
        self.x.XDisplayWidth.argtypes = self.x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")
        self.root = self.x.XDefaultRootWindow(self.display)
        number = self.x.XDefaultScreen(self.display)
        self.width, self.height = self.x.XDisplayWidth(self.display, number), self.x.XDisplayHeight(self.display, number)

    def shot(self, left=0, top=0, width=None, height=None):
        """A look at the rectangle, the whole screen when no size is given."""
        width = self.width - left if width is None else width
        height = self.height - top if height is None else height
        image = self.x.XGetImage(self.display, self.root, left, top, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            header = image.contents
            if header.bits_per_pixel != 32 or header.byte_order != 0:  # LSBFirst
                raise RuntimeError(f"a {header.bits_per_pixel}-bit screen, byte order {header.byte_order}")
            data = ctypes.string_at(header.data, header.bytes_per_line * height)
            return Shot(left, top, width, height, header.bytes_per_line, data)
        finally:
            self.x.XDestroyImage(image)

    def grab(self, left, top, width, height):
        """The raw bytes of the rectangle, for telling whether it changed."""
        return self.shot(left, top, width, height).data
