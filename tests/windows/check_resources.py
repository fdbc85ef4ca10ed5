#!/usr/bin/env python3
"""Reads back what Morvane.exe carries: the PE header (PE32, i386, GUI, no runtime DLLs),
the main icon, the version record and the manifest, with Debian's icoutils and binutils.

Usage: check_resources.py MORVANE_EXE COMMITTED_ICO
Prints one line per check and exits 1 when any fails.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from verdicts import check, finish

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
RUSSIAN = 0x0419
CP_1251 = 1251
DESCRIPTION = "Изменение атрибутов файла"

# Every string of the version record, with its expected value.
VERSION_STRINGS = {
    "FileDescription": DESCRIPTION,
    "Comments": DESCRIPTION,
    "FileVersion": "1.0.0.0",
    "ProductVersion": "1.0.0.0",
    "InternalName": "Morvane",
    "OriginalFilename": "Morvane.exe",
    "ProductName": "",
    "LegalTrademarks": "",
}
# DLLs a static runtime must not need.
RUNTIME_DLLS = ("libgcc_s_dw2-1.dll", "libstdc++-6.dll", "libwinpthread-1.dll")


def run(*args):
    return subprocess.run(args, check=True, capture_output=True).stdout


def resources(exe):
    """(type, name, language) of every resource, in the order the file lists them."""
    listing = run("wrestool", "-l", exe).decode()
    found = []
    for line in listing.splitlines():
        m = re.match(r"--type=(\d+) --name=(\S+) --language=(\d+)", line)
        if m:
            found.append((int(m.group(1)), m.group(2).strip("'"), int(m.group(3))))
    return found


def raw(exe, kind, name):
    return run("wrestool", "-x", "--raw", f"--type={kind}", f"--name={name}", exe)


def check_pe(exe):
    data = open(exe, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    check("PE signature", data[pe:pe + 4] == b"PE\0\0")
    machine, = struct.unpack_from("<H", data, pe + 4)
    check("machine is i386", machine == 0x14C, hex(machine))
    optional = pe + 24
    magic, = struct.unpack_from("<H", data, optional)
    check("optional header is PE32", magic == 0x10B, hex(magic))
    subsystem, = struct.unpack_from("<H", data, optional + 68)
    check("GUI subsystem", subsystem == 2, str(subsystem))
    dlls = re.findall(r"DLL Name: (\S+)", run("i686-w64-mingw32-objdump", "-p", exe).decode())
    lowered = [d.lower() for d in dlls]
    check("static runtime (no runtime DLLs imported)",
          dlls and not any(d.lower() in lowered for d in RUNTIME_DLLS), ", ".join(dlls))


def ico_images(path):
    """The image blobs of an .ico file, in directory order, with their width and height."""
    data = open(path, "rb").read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    images = []
    for i in range(count):
        w, h, _, _, _, bpp, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images.append((w or 256, h or 256, bpp, data[offset:offset + size]))
    return kind, images


def check_icon(exe, committed, found):
    groups = [r for r in found if r[0] == RT_GROUP_ICON]
    check("one icon group", len(groups) == 1, str(groups))
    if not groups:
        return
    with tempfile.TemporaryDirectory() as tmp:
        run("wrestool", "-x", f"--type={RT_GROUP_ICON}", f"--name={groups[0][1]}", "-o", tmp, exe)
        ico = os.path.join(tmp, os.listdir(tmp)[0])
        listed = run("icotool", "-l", ico).decode()
    sizes = re.findall(r"--width=(\d+) --height=(\d+) --bit-depth=(\d+)", listed)
    check("main icon holds 32x32 and 24x24 at 32 bpp", sorted(sizes) == [("24", "24", "32"), ("32", "32", "32")],
          listed.strip())
    # The icon group lists its images by resource id; each must be the committed picture.
    group = raw(exe, RT_GROUP_ICON, groups[0][1])
    _, _, count = struct.unpack_from("<HHH", group, 0)
    _, committed_images = ico_images(committed)
    for i in range(count):
        w, h, _, _, _, bpp, size, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        blob = raw(exe, RT_ICON, ident)
        same = [c for c in committed_images if (c[0], c[1]) == (w or 256, h or 256)]
        check(f"icon {w}x{h} is the committed picture with alpha",
              bool(same) and same[0][3] == blob and bpp == 32 and struct.unpack_from("<H", blob, 14)[0] == 32,
              f"bpp {bpp}")


def version_nodes(data, offset, end):
    """Walks a VS_VERSIONINFO tree: yields (key, value bytes, value type, children range)."""
    while offset + 6 <= end:
        length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
        if length == 0:
            break
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16le")
        value_at = (key_end + 2 + 3) & ~3
        value_bytes = value_length * 2 if value_type == 1 else value_length
        value = data[value_at:value_at + value_bytes]
        children = (value_at + value_bytes + 3) & ~3
        yield key, value, value_type, (children, offset + length)
        offset = (offset + length + 3) & ~3


def check_version(exe, found):
    records = [r for r in found if r[0] == RT_VERSION]
    check("one version record, in Russian", [r[2] for r in records] == [RUSSIAN], str(records))
    if not records:
        return
    data = raw(exe, RT_VERSION, records[0][1])
    (key, fixed, _, children), = list(version_nodes(data, 0, len(data)))
    check("VS_VERSION_INFO root", key == "VS_VERSION_INFO", key)
    (signature, _, file_ms, file_ls, product_ms, product_ls, _, _, file_os, file_type,
     _, _, _) = struct.unpack_from("<13I", fixed)
    check("fixed part signature", signature == 0xFEEF04BD, hex(signature))
    check("file version 1.0.0.0", (file_ms, file_ls) == (0x00010000, 0), f"{file_ms:#x} {file_ls:#x}")
    check("product version 1.0.0.0", (product_ms, product_ls) == (0x00010000, 0), f"{product_ms:#x} {product_ls:#x}")
    check("VOS__WINDOWS32", file_os == 0x4, hex(file_os))
    check("VFT_APP", file_type == 0x1, hex(file_type))

    strings, translation = {}, None
    for key, value, _, (start, stop) in version_nodes(data, *children):
        if key == "StringFileInfo":
            for table, _, _, (t0, t1) in version_nodes(data, start, stop):
                check("string table 041904E3", table == "041904E3", table)
                for name, text, _, _ in version_nodes(data, t0, t1):
                    strings[name] = text.decode("utf-16le").rstrip("\0")
        elif key == "VarFileInfo":
            for name, pair, _, _ in version_nodes(data, start, stop):
                if name == "Translation":
                    translation = struct.unpack_from("<HH", pair)
    for name, expected in VERSION_STRINGS.items():
        check(f"{name} = {expected!r}", strings.get(name) == expected, repr(strings.get(name)))
    check("translation Russian, code page 1251", translation == (RUSSIAN, CP_1251), str(translation))


def check_manifest(exe, found):
    manifests = [r for r in found if r[0] == RT_MANIFEST]
    check("manifest is resource 1", [r[1] for r in manifests] == ["1"], str(manifests))
    if not manifests:
        return
    root = ET.fromstring(raw(exe, RT_MANIFEST, 1))
    ns = "{urn:schemas-microsoft-com:asm.v1}"
    wanted = {"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
              "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"}
    dependencies = [e.attrib for e in root.iter(ns + "assemblyIdentity")
                    if e.attrib.get("name") == wanted["name"]]
    check("depends on Common-Controls 6.0.0.0", dependencies == [wanted], str(dependencies))


def main():
    exe, committed = sys.argv[1], sys.argv[2]
    found = resources(exe)
    check_pe(exe)
    check_icon(exe, committed, found)
    check_version(exe, found)
    check_manifest(exe, found)
    return finish("all resources as expected")


if __name__ == "__main__":
    sys.exit(main())
