#!/usr/bin/env python3
"""Check that a built Skirmlet.exe is fit to ship on its own.

Usage: python3 tools/check_pe.py [--expect-pe32plus] path/to/Skirmlet.exe

The exe must be a Windows GUI program that needs nothing but the DLLs every
Windows install already has, and must carry its dialog, icon, version info
and manifest.  Prints one "ok:"/"FAIL:" line per check; exits 1 on failure.
"""

import argparse
import os
import re
import struct
import sys

SYSTEM_DLLS = {
    "kernel32", "user32", "gdi32", "comctl32", "advapi32", "shell32",
    "ole32", "oleaut32", "msvcrt", "uxtheme", "comdlg32", "shlwapi",
    "version", "ws2_32",
}
RT_ICON, RT_DIALOG, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 5, 14, 16, 24
DIR_IMPORT, DIR_RESOURCE, DIR_DELAY_IMPORT = 1, 2, 13
VS_FIXEDFILEINFO_SIGNATURE = struct.pack("<I", 0xFEEF04BD)


class BadPe(Exception):
    pass


class Pe:
    """Just enough of a PE reader for the checks below."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise BadPe("no MZ header")
        pe = self.u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise BadPe("no PE signature")
        self.machine, nsections = struct.unpack_from("<HH", data, pe + 4)
        opt_size = self.u16(pe + 20)
        opt = pe + 24
        self.magic = self.u16(opt)
        self.subsystem = self.u16(opt + 68)
        if self.magic == 0x20B:
            self.image_base = struct.unpack_from("<Q", data, opt + 24)[0]
            dirs = opt + 112
        else:
            self.image_base = self.u32(opt + 28)
            dirs = opt + 96
        count = self.u32(dirs - 4)
        self.dirs = [struct.unpack_from("<II", data, dirs + 8 * i)
                     for i in range(min(count, 16))]
        table = opt + opt_size
        self.sections = [struct.unpack_from("<IIII", data, table + 40 * i + 8)
                         for i in range(nsections)]

    def u16(self, off):
        return struct.unpack_from("<H", self.data, off)[0]

    def u32(self, off):
        return struct.unpack_from("<I", self.data, off)[0]

    def offset(self, rva):
        for vsize, vaddr, raw_size, raw_ptr in self.sections:
            if vaddr <= rva < vaddr + max(vsize, raw_size):
                return raw_ptr + rva - vaddr
        raise BadPe("RVA 0x%x is in no section" % rva)

    def cstring(self, rva):
        off = self.offset(rva)
        end = self.data.index(b"\0", off)
        return self.data[off:end].decode("ascii", "replace")

    def directory(self, index):
        return self.dirs[index] if index < len(self.dirs) else (0, 0)


def imported_dlls(pe):
    names = []
    rva, _ = pe.directory(DIR_IMPORT)
    while rva:
        fields = struct.unpack_from("<5I", pe.data, pe.offset(rva))
        if not any(fields):
            break
        names.append(pe.cstring(fields[3]))
        rva += 20
    rva, size = pe.directory(DIR_DELAY_IMPORT)
    for i in range(size // 32 if rva else 0):
        off = pe.offset(rva + 32 * i)
        attributes, name = struct.unpack_from("<II", pe.data, off)
        if not name:
            break
        # Old-style delay descriptors (attribute bit 0 clear) hold VAs.
        names.append(pe.cstring(name if attributes & 1 else name - pe.image_base))
    return names


def is_system_dll(name):
    stem = name.lower()
    if stem.endswith(".dll"):
        stem = stem[:-4]
    return stem in SYSTEM_DLLS or stem.startswith("api-ms-win-")


def resources(pe):
    """Map (type, id) -> bytes of the first language's data."""
    base, _ = pe.directory(DIR_RESOURCE)
    if not base:
        return {}
    start = pe.offset(base)

    def entries(off):
        named, ids = struct.unpack_from("<HH", pe.data, start + off + 12)
        for i in range(named + ids):
            key, child = struct.unpack_from("<II", pe.data, start + off + 16 + 8 * i)
            yield ("#name" if key & 0x80000000 else key), child

    def first_leaf(child):
        while child & 0x80000000:
            child = next(entries(child & 0x7FFFFFFF))[1]
        data_rva, size = struct.unpack_from("<II", pe.data, start + child)
        off = pe.offset(data_rva)
        return pe.data[off:off + size]

    found = {}
    for rtype, by_id in entries(0):
        if by_id & 0x80000000:
            for rid, child in entries(by_id & 0x7FFFFFFF):
                found[(rtype, rid)] = first_leaf(child)
    return found


def group_icon_images(group):
    count = struct.unpack_from("<H", group, 4)[0]
    images = []
    for i in range(count):
        width, height, _, _, _, bits, _, icon_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * i)
        images.append((width or 256, height or 256, bits, icon_id))
    return images


def icon_problems(res, images):
    """Each group entry must point at an RT_ICON whose own header agrees."""
    problems = []
    for width, _, bits, icon_id in images:
        data = res.get((RT_ICON, icon_id))
        if data is None:
            problems.append("RT_ICON %d missing" % icon_id)
        elif data[:4] == struct.pack("<I", 40) and (
                struct.unpack_from("<iH", data, 4)[0] != width or
                struct.unpack_from("<H", data, 14)[0] != bits):
            problems.append("RT_ICON %d header disagrees with the group" % icon_id)
    return problems


def manifest_problems(xml):
    problems = []
    controls = [tag for tag in re.findall(r"<assemblyIdentity\b[^>]*>", xml)
                if 'name="Microsoft.Windows.Common-Controls"' in tag]
    if not any('version="6.0.0.0"' in tag for tag in controls):
        problems.append("no Microsoft.Windows.Common-Controls 6.0.0.0 dependency")
    if "dpiAware" not in xml:
        problems.append("no dpiAware setting")
    return problems


def check_header(pe, want_plus):
    magic, machine = (0x20B, 0x8664) if want_plus else (0x10B, 0x14C)
    kind = "PE32+" if want_plus else "PE32"
    return [
        (pe.magic == magic, "%s optional header (magic 0x%X, want 0x%X)"
         % (kind, pe.magic, magic)),
        (pe.machine == machine, "machine 0x%X (want 0x%X)" % (pe.machine, machine)),
        (pe.subsystem == 2, "subsystem %d (want 2, Windows GUI)" % pe.subsystem),
    ]


def check_imports(pe):
    names = imported_dlls(pe)
    results = [(is_system_dll(n), "imports %s (%s)" % (
        n, "Windows system DLL" if is_system_dll(n) else "not a Windows system DLL"))
        for n in names]
    return results or [(True, "imports no DLLs")]


def check_resources(pe):
    res = resources(pe)
    has_dialog = (RT_DIALOG, 102) in res
    results = [(has_dialog, "RT_DIALOG 102 %s" % ("present" if has_dialog else "missing"))]
    group = res.get((RT_GROUP_ICON, 128))
    images = group_icon_images(group) if group else []
    shapes = sorted(image[:3] for image in images)
    want = [(16, 16, 24), (32, 32, 24), (48, 48, 24)]
    results.append((shapes == want,
                    "RT_GROUP_ICON 128 images %s (want 48/32/16 px at 24 bpp)"
                    % (["%dx%d@%d" % i[:3] for i in images] or "missing")))
    problems = icon_problems(res, images)
    results.append((bool(images) and not problems, "RT_ICON images of group 128: %s"
                    % ("; ".join(problems) or ("all present" if images else "none"))))
    versions = [data for key, data in res.items() if key[0] == RT_VERSION]
    has_version = any(VS_FIXEDFILEINFO_SIGNATURE in v for v in versions)
    results.append((has_version, "RT_VERSION with fixed file info %s"
                    % ("present" if has_version else "missing")))
    manifest = res.get((RT_MANIFEST, 1))
    if manifest is None:
        results.append((False, "RT_MANIFEST 1 missing"))
    else:
        xml = manifest.decode("utf-8-sig", "replace")
        problems = manifest_problems(xml)
        results.append((not problems, "RT_MANIFEST 1: %s" % (
            "; ".join(problems) or "common controls 6.0.0.0, dpiAware")))
    return results


def run(path, want_plus):
    with open(path, "rb") as f:
        data = f.read()
    try:
        pe = Pe(data)
        results = check_header(pe, want_plus) + check_imports(pe) + check_resources(pe)
    except (BadPe, struct.error, ValueError, StopIteration) as e:
        results = [(False, "cannot parse %s as a PE file: %s" % (path, e))]
    for good, text in results:
        print("%s: %s" % ("ok" if good else "FAIL", text))
    print("size: %d bytes" % os.path.getsize(path))
    return all(good for good, _ in results)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--expect-pe32plus", action="store_true",
                        help="expect an x86_64 build (machine 0x8664, magic 0x20B)")
    args = parser.parse_args()
    return 0 if run(args.exe, args.expect_pe32plus) else 1


if __name__ == "__main__":
    sys.exit(main())
