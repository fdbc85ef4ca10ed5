#!/usr/bin/env python3
"""Reads the release Morvane.exe with pefile, a PE parser of its own, and checks what it
asks of Windows: every import on the allow-list of functions Windows XP SP3 exports, and
nothing on the list it does not import; a header that names Windows XP (5.1) as the
oldest system, no time stamp, no symbols or debugging sections, and the manifest the
loader reads.

Usage: check_release.py MORVANE_EXE ALLOWED_IMPORTS
Prints one line per check and exits 1 when any fails.
"""
import re
import sys
import xml.etree.ElementTree as ET

import pefile

from verdicts import check, finish

# The systems a line of the allow-list may name (see its header).
XP_OR_OLDER = {"2000", "XP", "XP-dll", "crt"}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_SETTINGS = ("{http://schemas.microsoft.com/SMI/2005/WindowsSettings}",
                    "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}")
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}
COMMON_CONTROLS = {"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
                   "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"}


def allowed_imports(path):
    """The allow-list as {"dll!function"} with the DLL in lower case, and its bad lines."""
    allowed, bad = set(), []
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        m = re.fullmatch(r"([\w.]+)!(\w+)\s+(\S+)", line)
        if not m or m.group(3) not in XP_OR_OLDER:
            bad.append(f"line {number}: {line}")
            continue
        allowed.add(m.group(1).lower() + "!" + m.group(2))
    return allowed, bad


def check_imports(pe, allowed_path):
    allowed, bad = allowed_imports(allowed_path)
    check("every allow-list line names a function of Windows XP or older", not bad, "; ".join(bad))
    imported = []
    for dll in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        for symbol in dll.imports:
            name = symbol.name.decode() if symbol.name else f"#{symbol.ordinal}"
            imported.append(dll.dll.decode().lower() + "!" + name)
    check("imports read from the import table", len(imported) > 0)
    foreign = sorted(set(imported) - allowed)
    check("every import is on the allow-list", not foreign, ", ".join(foreign))
    stale = sorted(allowed - set(imported))
    check("every allow-list function is imported", not stale, ", ".join(stale))
    delayed = [d.dll.decode() for d in getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])]
    check("no delay-loaded imports", not delayed, ", ".join(delayed))


def check_header(pe):
    optional = pe.OPTIONAL_HEADER
    versions = {
        "subsystem": (optional.MajorSubsystemVersion, optional.MinorSubsystemVersion),
        "operating system": (optional.MajorOperatingSystemVersion, optional.MinorOperatingSystemVersion),
    }
    for name, version in versions.items():
        check(f"{name} version 5.1 (Windows XP)", version == (5, 1), "%d.%d" % version)
    check("no time stamp", pe.FILE_HEADER.TimeDateStamp == 0, hex(pe.FILE_HEADER.TimeDateStamp))
    check("no symbol table", (pe.FILE_HEADER.PointerToSymbolTable, pe.FILE_HEADER.NumberOfSymbols) == (0, 0),
          f"{pe.FILE_HEADER.NumberOfSymbols} symbols")
    names = [s.Name.rstrip(b"\0").decode("latin-1") for s in pe.sections]
    # Long section names (/4, /19…) point into the symbol table's strings: DWARF.
    debugging = [n for n in names if n.startswith((".debug", "/"))]
    check("no debugging sections", not debugging, ", ".join(debugging))
    end = max(s.PointerToRawData + s.SizeOfRawData for s in pe.sections)
    check("nothing after the last section", len(pe.__data__) == end, f"{len(pe.__data__) - end} bytes")


def manifest_of(pe):
    """The RT_MANIFEST resources, as [(name id, language, bytes)]."""
    found = []
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in resources.entries if resources else []:
        if kind.id != pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                entry = language.data.struct
                found.append((name.id, language.id, pe.get_data(entry.OffsetToData, entry.Size)))
    return found


def check_manifest(pe):
    manifests = manifest_of(pe)
    check("one manifest, resource 1 (the process's own)", [m[0] for m in manifests] == [1], str(manifests))
    if not manifests:
        return
    root = ET.fromstring(manifests[0][2])
    check("an assembly manifest", root.tag == ASM_V1 + "assembly", root.tag)

    dependencies = [e.attrib for e in root.findall(f"{ASM_V1}dependency/{ASM_V1}dependentAssembly/"
                                                   f"{ASM_V1}assemblyIdentity")]
    check("depends on Common-Controls 6.0.0.0 alone", dependencies == [COMMON_CONTROLS], str(dependencies))

    levels = [e.attrib for e in root.findall(f"{ASM_V3}trustInfo/{ASM_V3}security/"
                                             f"{ASM_V3}requestedPrivileges/{ASM_V3}requestedExecutionLevel")]
    check("runs as the invoker, without UI access",
          [(e.get("level"), e.get("uiAccess", "false")) for e in levels] == [("asInvoker", "false")], str(levels))

    systems = [e.get("Id", "").lower() for e in root.findall(f"{COMPATIBILITY}compatibility/"
                                                              f"{COMPATIBILITY}application/"
                                                              f"{COMPATIBILITY}supportedOS")]
    for guid, name in SUPPORTED_OS.items():
        check(f"supports {name}", systems.count(guid) == 1, str(systems))
    check("supports no system it does not know", set(systems) <= set(SUPPORTED_OS), str(systems))

    dpi = [e.tag for e in root.iter() if e.tag.startswith(WINDOWS_SETTINGS)]
    check("declares no DPI awareness", not dpi, ", ".join(dpi))


def main():
    exe, allowed = sys.argv[1], sys.argv[2]
    pe = pefile.PE(exe)
    check_imports(pe, allowed)
    check_header(pe)
    check_manifest(pe)
    return finish("the release asks nothing of Windows beyond XP SP3")


if __name__ == "__main__":
    sys.exit(main())
