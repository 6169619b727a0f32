#!/usr/bin/python3
"""Check that a built Skirmlet.exe is fit to ship on its own.

Usage: python3 tools/check_pe.py [--expect-pe32plus] path/to/Skirmlet.exe

The exe must be a Windows GUI program that needs nothing but the DLLs every
Windows install already has, whose header asks for no later Windows than
the oldest the sources are built for (_WIN32_WINNT in CMakeLists.txt), and
must carry its dialog, icon, version info and manifest.  Prints one
"ok:"/"FAIL:" line per check; exits 1 on failure.
The dialog and icon IDs are read from res/resource.h, as the .rc uses them.
"""

import argparse
import os
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

try:
    import pefile
except ImportError:
    sys.exit("FAIL: no pefile module for %s: install python3-pefile "
             "(scripts/install-deps.sh) and run Debian's /usr/bin/python3"
             % sys.executable)

from icon_format import BITS_PER_PIXEL, SIZES as ICON_SIZES

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SYSTEM_DLLS = {
    "kernel32", "user32", "gdi32", "comctl32", "advapi32", "shell32",
    "ole32", "oleaut32", "msvcrt", "uxtheme", "comdlg32", "shlwapi",
    "version", "ws2_32",
}
RT = pefile.RESOURCE_TYPE
ICON_SHAPES = sorted((size, size, BITS_PER_PIXEL) for size in ICON_SIZES)
VERSION_STRINGS = ("FileDescription", "FileVersion", "ProductVersion")


def resource_ids(header):
    """{name: value} of the numeric #define lines."""
    with open(header) as f:
        return {name: int(value) for name, value in
                re.findall(r"^\s*#define\s+(\w+)\s+(\d+)\s*$", f.read(), re.M)}


def check_header(pe, want_plus):
    magic, machine = (0x20B, 0x8664) if want_plus else (0x10B, 0x14C)
    kind = "PE32+" if want_plus else "PE32"
    have_magic = pe.OPTIONAL_HEADER.Magic
    have_machine = pe.FILE_HEADER.Machine
    subsystem = pe.OPTIONAL_HEADER.Subsystem
    return [
        (have_magic == magic, "%s optional header (magic 0x%X, want 0x%X)"
         % (kind, have_magic, magic)),
        (have_machine == machine, "machine 0x%X (want 0x%X)" % (have_machine, machine)),
        (subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
         "subsystem %d (want 2, Windows GUI)" % subsystem),
    ]


def oldest_windows():
    """(major, minor) of _WIN32_WINNT in the top CMakeLists.txt, or None."""
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        found = re.search(r"_WIN32_WINNT=0x([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})\b", f.read())
    return (int(found.group(1), 16), int(found.group(2), 16)) if found else None


def check_windows_version(pe):
    """The header asks for no later Windows than the oldest one built for.

    Only the header is held here; whether each imported function exists on
    that Windows is not."""
    oldest = oldest_windows()
    if oldest is None:
        return [(False, "no _WIN32_WINNT=0xMMmm in CMakeLists.txt")]
    header = pe.OPTIONAL_HEADER
    system = (header.MajorOperatingSystemVersion, header.MinorOperatingSystemVersion)
    subsystem = (header.MajorSubsystemVersion, header.MinorSubsystemVersion)
    return [(max(system, subsystem) <= oldest,
             "header asks for operating system %d.%d, subsystem %d.%d (want at most %d.%d, "
             "_WIN32_WINNT, so that that Windows loads it)" % (system + subsystem + oldest))]


def is_system_dll(name):
    stem = name.lower().removesuffix(".dll")
    return stem in SYSTEM_DLLS or stem.startswith("api-ms-win-")


def check_imports(pe):
    entries = (getattr(pe, "DIRECTORY_ENTRY_IMPORT", []) +
               getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", []))
    names = [entry.dll.decode("ascii", "replace") for entry in entries]
    return [(is_system_dll(n), "imports %s (%s)" % (
        n, "Windows system DLL" if is_system_dll(n) else "not a Windows system DLL"))
        for n in names] or [(True, "imports no DLLs")]


def resources(pe):
    """{(type, id): bytes of the first language's data}; named ones are skipped."""
    found = {}
    root = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for by_type in root.entries if root else []:
        for by_id in by_type.directory.entries:
            if by_type.id is not None and by_id.id is not None:
                leaf = by_id.directory.entries[0].data.struct
                found[(by_type.id, by_id.id)] = pe.get_data(leaf.OffsetToData, leaf.Size)
    return found


def group_icon_images(group):
    """(width, height, bits, RT_ICON id) of each GRPICONDIRENTRY."""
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
        data = res.get((RT["RT_ICON"], icon_id))
        if data is None:
            problems.append("RT_ICON %d missing" % icon_id)
        elif data[:4] == struct.pack("<I", 40) and (
                struct.unpack_from("<i", data, 4)[0] != width or
                struct.unpack_from("<H", data, 14)[0] != bits):
            problems.append("RT_ICON %d header disagrees with the group" % icon_id)
    return problems


def check_icon(res, icon_id):
    group = res.get((RT["RT_GROUP_ICON"], icon_id))
    images = group_icon_images(group) if group else []
    shapes = sorted(image[:3] for image in images)
    problems = icon_problems(res, images)
    return [
        (shapes == ICON_SHAPES, "RT_GROUP_ICON %d images %s (want %s px at %d bpp)"
         % (icon_id, ["%dx%d@%d" % i[:3] for i in images] or "missing",
            "/".join(map(str, ICON_SIZES)), BITS_PER_PIXEL)),
        (bool(images) and not problems, "RT_ICON images of group %d: %s" % (
            icon_id, "; ".join(problems) or ("all present" if images else "none"))),
    ]


def dotted(most, least):
    return "%d.%d.%d.%d" % (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)


def fixed_version(pe):
    """The version block's file version, "a.b.c.d"; None without one."""
    if not getattr(pe, "VS_FIXEDFILEINFO", None):
        return None
    fixed = pe.VS_FIXEDFILEINFO[0]
    return dotted(fixed.FileVersionMS, fixed.FileVersionLS)


def check_version(pe):
    """The fixed file info, and the strings Explorer shows, agreeing with it."""
    if not getattr(pe, "VS_FIXEDFILEINFO", None):
        return [(False, "RT_VERSION with fixed file info missing")]
    fixed = pe.VS_FIXEDFILEINFO[0]
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for block in info:
            for table in getattr(block, "StringTable", []):
                strings.update((k.decode(), v.decode()) for k, v in table.entries.items())
    want = {"FileVersion": fixed_version(pe),
            "ProductVersion": dotted(fixed.ProductVersionMS, fixed.ProductVersionLS)}
    problems = ["no %s" % key for key in VERSION_STRINGS if not strings.get(key)]
    problems += ["%s \"%s\" but fixed info says %s" % (key, strings[key], value)
                 for key, value in want.items() if strings.get(key, value) != value]
    return [(True, "RT_VERSION with fixed file info present"),
            (not problems, "version strings: %s" % ("; ".join(problems) or ", ".join(
                "%s \"%s\"" % (key, strings[key]) for key in VERSION_STRINGS)))]


def manifest_problems(text, version):
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as e:
        return ["not XML (%s)" % e]
    problems = []
    identity = root.find("{*}assemblyIdentity")
    own_version = None if identity is None else identity.get("version")
    if own_version != version:
        problems.append("its own version %s, the version block's %s" % (own_version, version))
    dependencies = root.iterfind(".//{*}dependency//{*}assemblyIdentity")
    controls = [tag.get("version") for tag in dependencies
                if tag.get("name") == "Microsoft.Windows.Common-Controls"]
    if "6.0.0.0" not in controls:
        problems.append("no Microsoft.Windows.Common-Controls 6.0.0.0 dependency")
    dpi_aware = root.find(".//{*}dpiAware")
    if dpi_aware is None or (dpi_aware.text or "").strip().lower() in ("", "false"):
        problems.append("no dpiAware setting")
    return problems


def check_manifest(res, version):
    manifest = res.get((RT["RT_MANIFEST"], 1))
    if manifest is None:
        return [(False, "RT_MANIFEST 1 missing")]
    problems = manifest_problems(manifest, version)
    return [(not problems, "RT_MANIFEST 1: %s" % (
        "; ".join(problems) or "version %s, common controls 6.0.0.0, dpiAware" % version))]


def wide_string_end(template, offset):
    """Offset of the NUL that ends the UTF-16 string at offset."""
    while struct.unpack_from("<H", template, offset)[0] != 0:
        offset += 2
    return offset


def skip_name_or_ordinal(template, offset):
    """Offset past a template's menu or class field: none, an ordinal, or a string."""
    if struct.unpack_from("<H", template, offset)[0] == 0xFFFF:
        return offset + 4
    return wide_string_end(template, offset) + 2


def dialog_caption(template):
    """The title of a DIALOGEX template, after its 26 fixed bytes, menu and class."""
    offset = skip_name_or_ordinal(template, skip_name_or_ordinal(template, 26))
    return template[offset:wide_string_end(template, offset)].decode("utf-16-le")


def check_dialog(res, dialog_id, version):
    template = res.get((RT["RT_DIALOG"], dialog_id))
    if template is None:
        return [(False, "RT_DIALOG %d missing" % dialog_id)]
    # Players know a release by the first two numbers of its version.
    want = "Skirmlet v%s" % ".".join((version or "?").split(".")[:2])
    caption = dialog_caption(template)
    return [(caption == want, "RT_DIALOG %d, caption \"%s\" (want \"%s\")" % (dialog_id, caption, want))]


def check_resources(pe, ids):
    res = resources(pe)
    version = fixed_version(pe)
    return (check_dialog(res, ids["IDD_SKIRMLET_DIALOG"], version) +
            check_icon(res, ids["IDR_MAINFRAME"]) + check_version(pe) + check_manifest(res, version))


def run(path, want_plus, ids):
    try:
        pe = pefile.PE(path)
        results = (check_header(pe, want_plus) + check_windows_version(pe) +
                   check_imports(pe) + check_resources(pe, ids))
    except (OSError, pefile.PEFormatError, struct.error) as e:
        results = [(False, "cannot read %s as a PE file: %s" % (path, e))]
    for good, text in results:
        print("%s: %s" % ("ok" if good else "FAIL", text))
    if os.path.isfile(path):
        print("size: %d bytes" % os.path.getsize(path))
    return all(good for good, _ in results)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--expect-pe32plus", action="store_true",
                        help="expect an x86_64 build (machine 0x8664, magic 0x20B)")
    parser.add_argument("--resource-h", default=os.path.join(ROOT, "res", "resource.h"),
                        help="header whose #defines give the dialog and icon IDs")
    args = parser.parse_args()
    ids = resource_ids(args.resource_h)
    missing = [n for n in ("IDD_SKIRMLET_DIALOG", "IDR_MAINFRAME") if n not in ids]
    if missing:
        print("FAIL: %s defines no %s" % (args.resource_h, " or ".join(missing)))
        return 1
    return 0 if run(args.exe, args.expect_pe32plus, ids) else 1


if __name__ == "__main__":
    sys.exit(main())
