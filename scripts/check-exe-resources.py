#!/usr/bin/env python3
"""Reads the version information and the application manifest back out of
a built Rowpluck.exe and checks them.

    check-exe-resources.py EXE --version 1.0 --rights 'Copyright (C) ...'

The file is read as Windows reads it (PE headers, the resource directory,
the version block), independently of the resource compiler that wrote it.
Prints every field it found; exits 1 when one is missing or wrong.
"""
import argparse
import struct
import sys
import xml.etree.ElementTree as ET

RT_VERSION = 16
RT_MANIFEST = 24

# The Windows versions the manifest declares, by their compatibility ids.
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}


class Pe:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an executable (no MZ header)")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        sections, opt_size = struct.unpack_from("<H12xH", data, pe + 6)
        opt = pe + 24
        magic = struct.unpack_from("<H", data, opt)[0]
        directories = opt + (112 if magic == 0x20B else 96)
        self.rsrc_rva, self.rsrc_size = struct.unpack_from("<II", data, directories + 2 * 8)
        self.sections = []
        table = opt + opt_size
        for i in range(sections):
            vsize, va, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((va, max(vsize, raw_size), raw))

    def offset(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError("address 0x%x is in no section" % rva)

    def resources(self):
        """(type, name, language) -> bytes, for every resource with numeric ids."""
        if self.rsrc_rva == 0:
            return {}
        base = self.offset(self.rsrc_rva)
        found = {}

        def walk(directory, path):
            named, ids = struct.unpack_from("<HH", self.data, base + directory + 12)
            for i in range(named + ids):
                key, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
                if key & 0x80000000:
                    continue  # a resource named by a string: not one of ours
                if target & 0x80000000:
                    walk(target & 0x7FFFFFFF, path + (key,))
                else:
                    rva, size = struct.unpack_from("<II", self.data, base + target)
                    start = self.offset(rva)
                    found[path + (key,)] = self.data[start:start + size]

        walk(0, ())
        return found


def version_node(block, at):
    """One node of a version block: (key, value bytes, is text, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", block, at)
    end = at + length
    p = at + 6
    key_end = p
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[p:key_end].decode("utf-16-le")
    p = (key_end + 2 + 3) & ~3
    size = value_length * 2 if kind == 1 else value_length
    value = block[p:p + size]
    p = (p + size + 3) & ~3
    children = []
    while p < end:
        child = version_node(block, p)
        children.append(child)
        p = (child[4] + 3) & ~3
    return key, value, kind == 1, children, end


def text(value):
    return value.decode("utf-16-le").rstrip("\0")


def version_info(block):
    key, fixed, _, children, _ = version_node(block, 0)
    if key != "VS_VERSION_INFO":
        raise ValueError("version block key is %r" % key)
    sig, _, file_ms, file_ls, prod_ms, prod_ls = struct.unpack_from("<6I", fixed, 0)
    if sig != 0xFEEF04BD:
        raise ValueError("fixed version information has signature 0x%08x" % sig)
    info = {
        "FILEVERSION": "%d.%d.%d.%d" % (file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF),
        "PRODUCTVERSION": "%d.%d.%d.%d" % (prod_ms >> 16, prod_ms & 0xFFFF, prod_ls >> 16, prod_ls & 0xFFFF),
    }
    strings = {}
    for ckey, _, _, grandchildren, _ in children:
        if ckey == "StringFileInfo":
            for table, _, _, entries, _ in grandchildren:
                for name, value, _, _, _ in entries:
                    strings[(table, name)] = text(value)
        elif ckey == "VarFileInfo":
            for name, value, _, _, _ in grandchildren:
                if name == "Translation":
                    pairs = struct.unpack("<%dH" % (len(value) // 2), value)
                    info["Translation"] = ", ".join("0x%04x %d" % pairs[i:i + 2]
                                                    for i in range(0, len(pairs), 2))
    return info, strings


def manifest_facts(xml_bytes):
    root = ET.fromstring(xml_bytes)
    asm1 = "{urn:schemas-microsoft-com:asm.v1}"
    asm3 = "{urn:schemas-microsoft-com:asm.v3}"
    compat = "{urn:schemas-microsoft-com:compatibility.v1}"
    settings = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
    if root.tag != asm1 + "assembly":
        raise ValueError("manifest root is %s" % root.tag)
    levels = [e.get("level") for e in root.iter(asm3 + "requestedExecutionLevel")]
    systems = [e.get("Id") for e in root.iter(compat + "supportedOS")]
    long_paths = [(e.text or "").strip() for e in root.iter(settings + "longPathAware")]
    return levels, systems, long_paths


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("--version", required=True, help="the project version, e.g. 1.0")
    parser.add_argument("--rights", required=True, help="the rights notice the program prints")
    args = parser.parse_args()

    with open(args.exe, "rb") as f:
        resources = Pe(f.read()).resources()
    faults = []

    def expect(what, got, want):
        mark = "ok" if got == want else "WRONG, expected %r" % (want,)
        print("  %-18s %r  %s" % (what, got, mark))
        if got != want:
            faults.append(what)

    versions = [v for k, v in resources.items() if k[0] == RT_VERSION]
    languages = [k[2] for k in resources if k[0] == RT_VERSION]
    manifests = [(k, v) for k, v in resources.items() if k[0] == RT_MANIFEST]
    print("version information:")
    if len(versions) != 1:
        print("  %d version resources" % len(versions))
        faults.append("version resource")
    else:
        info, strings = version_info(versions[0])
        expect("language", "0x%04x" % languages[0], "0x0411")
        numbers = ".".join((args.version.split(".") + ["0", "0", "0"])[:4])
        expect("FILEVERSION", info["FILEVERSION"], numbers)
        expect("PRODUCTVERSION", info["PRODUCTVERSION"], numbers)
        expect("Translation", info.get("Translation"), "0x0411 1200")
        table = "041104B0"
        wanted = {
            "CompanyName": "Rowpluck Developers",
            "FileDescription": None,
            "FileVersion": args.version,
            "InternalName": "Rowpluck",
            "LegalCopyright": args.rights,
            "OriginalFilename": "Rowpluck.exe",
            "ProductName": "Rowpluck",
            "ProductVersion": args.version,
        }
        for name, want in wanted.items():
            got = strings.get((table, name))
            if want is None:  # any text, as long as there is one
                want = got if got else "(a description)"
            expect(name, got, want)
        extra = sorted(k for k in strings if k[0] != table or k[1] not in wanted)
        if extra:
            print("  unexpected strings: %r" % extra)
            faults.append("strings")

    print("manifest:")
    if [k[1] for k, _ in manifests] != [1]:
        print("  manifest resources: %r (one, named 1, is wanted)" % [k[1:] for k, _ in manifests])
        faults.append("manifest resource")
    else:
        levels, systems, long_paths = manifest_facts(manifests[0][1])
        expect("execution level", levels, ["asInvoker"])
        expect("supported OS", [SUPPORTED_OS.get(s, s) for s in systems], list(SUPPORTED_OS.values()))
        expect("longPathAware", long_paths, ["true"])

    if faults:
        print("check-exe-resources.py: wrong or missing: %s" % ", ".join(faults), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
