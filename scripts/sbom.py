#!/usr/bin/env python3
"""The software bill of materials of a program linked statically, as SPDX 2.3 JSON.

What is inside the program is read from the linker's map (-Map, GNU ld for ELF and PE):
every archive member and object file the link took. Each is placed by where it lies:

- in the build tree: the program's own code;
- in the static Qt's prefix: Qt (its source version and the patches applied are the
  prefix's source.txt), a library Qt bundles (libQt6Bundled*.a), or code of others that Qt
  compiles into its own libraries, each with the attribution Qt's source gives it
  (the prefix's attributions/, Qt's qt_attribution.json files: name, version, licence);
- anywhere else: a file of a Debian package, of this machine's or of the root the program
  is built against (--sysroot), found with dpkg-query, its version from the same database.

A file that none of these places, an attribution this script has no rule for, or a Debian
package whose licence it does not know stops it: what the program holds is either listed or
the build fails. Nothing of the build's own paths or time goes in: the same link gives the
same bytes (docs/release.md).
"""

import argparse
import datetime
import hashlib
import json
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


class PlacementError(Exception):
    pass


# The libraries Qt bundles as archives of their own, and the folder of their attributions.
QT_BUNDLED = {
    "libQt6BundledFreetype.a": "src/3rdparty/freetype",
    "libQt6BundledHarfbuzz.a": "src/3rdparty/harfbuzz-ng",
    "libQt6BundledLibjpeg.a": "src/3rdparty/libjpeg",
    "libQt6BundledLibpng.a": "src/3rdparty/libpng",
    "libQt6BundledPcre2.a": "src/3rdparty/pcre2",
    "libQt6BundledZLIB.a": "src/3rdparty/zlib",
}

# Code of others that Qt compiles into its own libraries, by attribution Id: the objects of
# Qt's that hold it ("ARCHIVE:MEMBER" without the object suffix, "ARCHIVE:*" for any member,
# or an object file's path under the prefix). An attribution is listed when the link took one.
QT_EMBEDDED = {
    "blake2": ["libQt6Core.a:qcryptographichash.cpp"],
    "doubleconversion": ["libQt6Core.a:" + name + ".cc" for name in (
        "bignum-dtoa", "bignum", "cached-powers", "double-to-string", "fast-dtoa",
        "fixed-dtoa", "string-to-double", "strtod")],
    "easing": ["libQt6Core.a:qeasingcurve.cpp"],
    "forkfd": ["libQt6Core.a:forkfd_qt.cpp"],
    "md4": ["libQt6Core.a:qcryptographichash.cpp"],
    "md5": ["libQt6Core.a:qcryptographichash.cpp"],
    "rfc6234": ["libQt6Core.a:qcryptographichash.cpp"],
    "sha1": ["libQt6Core.a:qcryptographichash.cpp"],
    "sha3_endian": ["libQt6Core.a:qcryptographichash.cpp"],
    "sha3_keccak": ["libQt6Core.a:qcryptographichash.cpp"],
    "siphash": ["libQt6Core.a:qhash.cpp"],
    "tinycbor": ["libQt6Core.a:qcborstreamreader.cpp", "libQt6Core.a:qcborstreamwriter.cpp"],
    # qstring.cpp includes qchar.cpp, which holds the tables.
    "unicode-character-database": ["libQt6Core.a:qstring.cpp", "libQt6Core.a:qunicodetools.cpp"],
    "unicode-cldr": ["libQt6Core.a:qlocale.cpp", "libQt6Core.a:qtimezoneprivate.cpp"],
    "libpsl": ["libQt6Core.a:qtldurl.cpp"],
    "psl": ["libQt6Core.a:qtldurl.cpp"],
    "libdbus-1-headers": ["libQt6DBus.a:*"],
    "grayraster": ["libQt6Gui.a:qgrayraster.c"],
    "smooth-scaling-algorithm": ["libQt6Gui.a:qimagescale.cpp"],
    "xserverhelper": ["libQt6Gui.a:qregion.cpp"],
    "aglfn": ["libQt6Gui.a:qfontsubset.cpp"],
    "md4c": ["libQt6Gui.a:qtextmarkdownimporter.cpp"],
    "pixman": ["libQt6Gui.a:qdrawhelper_neon.cpp"],
    "VulkanMemoryAllocator": ["libQt6Gui.a:qrhivulkan.cpp"],
    "vulkan-xml-spec": ["libQt6Gui.a:qvulkanfunctions.cpp"],
    # The sRGB profile is one of Gui's resources, linked as an object of its own.
    "icc-sRGB-color-profile": ["lib/objects-Release/Gui_resources_1/.rcc/qrc_qpdf.cpp"],
    "xcb-xinput": ["libQt6XcbQpa.a:xinput.c"],
}

# Attributions of code that no program of ours can hold: other platforms, other modules, and
# headers that declare and compile to nothing.
QT_NEVER = {
    "android-gradle-wrapper": "Android's build tool",
    "android-native-style": "the Android platform",
    "cocoa-platform-plugin": "the macOS platform",
    "qeventdispatcher_cf": "the macOS platform",
    "dejayvu": "the WebAssembly platform",
    "vera_font": "the WebAssembly platform",
    "cycle": "Qt Test",
    "linuxperf": "Qt Test",
    "valgrind": "Qt Test",
    "opengl-headers": "declarations only",
    "opengl-es2-headers": "declarations only",
}

# How scanners name the libraries Qt bundles: the package URL's name and the CPE's vendor and
# product, by attribution Id.
QT_IDENTIFIERS = {
    "doubleconversion": ("double-conversion", "google", "double-conversion"),
    "freetype": ("freetype", "freetype", "freetype"),
    "harfbuzz-ng": ("harfbuzz", "harfbuzz_project", "harfbuzz"),
    "libjpeg": ("libjpeg-turbo", "libjpeg-turbo", "libjpeg-turbo"),
    "libpng": ("libpng", "libpng", "libpng"),
    "md4c": ("md4c", "md4c_project", "md4c"),
    "pcre2": ("pcre2", "pcre", "pcre2"),
    "tinycbor": ("tinycbor", "intel", "tinycbor"),
    "zlib": ("zlib", "zlib", "zlib"),
}

# Why the known flaws of a bundled library do little harm in this program, where that is so.
QT_EXPOSURE = {
    "libpng": "Decodes only pictures the program and Qt carry in their resources and, on "
              "Linux, the icons of the desktop's icon theme installed on the machine (a "
              "message box's): the program opens no image file, and its text boxes take "
              "plain text only, so no picture from the clipboard or a drop reaches the "
              "decoder.",
    "libjpeg": "Decodes one picture only, keyboard.jpg, which the program carries (the About "
               "window's); it opens no image file and takes no picture from the clipboard.",
    "zlib": "Inflates only the program's and Qt's compressed resources and the PNG pictures "
            "libpng decodes (its note says which); nothing a user gives the program is "
            "decompressed.",
    "pcre2": "Compiles only the patterns written into Qt's own code; the program itself uses "
             "none, and no pattern comes from outside.",
    "harfbuzz-ng": "Shapes every text the window shows, including what a pupil types or "
                   "pastes, with the fonts installed on the machine or carried by the program: "
                   "a flaw that a crafted text triggers applies to the pupil's own session; "
                   "one that needs a crafted font needs that font installed first.",
}

# The licences of the Debian packages a program links static parts of, by source package:
# their copyright files are not machine-readable (or, for mingw-w64, list every header's
# licence), so this is what applies to the parts that are linked.
DEBIAN_LICENCES = {
    "gcc-10": ("GPL-3.0-or-later WITH GCC-exception-3.1",
               "The C++ library, the compiler's run-time and its start files: GPL 3 or later with "
               "the GCC Runtime Library Exception, which lets them be linked into any program."),
    "gcc-12": ("GPL-3.0-or-later WITH GCC-exception-3.1",
               "The C++ library, the compiler's run-time and its start files: GPL 3 or later with "
               "the GCC Runtime Library Exception, which lets them be linked into any program."),
    "gcc-mingw-w64": ("GPL-3.0-or-later WITH GCC-exception-3.1",
                      "The C++ library, the compiler's run-time, the stack protector's library "
                      "and the start files: GPL 3 or later with the GCC Runtime Library "
                      "Exception, which lets them be linked into any program."),
    "glibc": ("LGPL-2.1-or-later",
              "The C library's start files and libc_nonshared.a: LGPL 2.1 or later, the start "
              "files with the exception that lets them be linked into any program."),
    "qt6-translations": ("GPL-3.0-only WITH Qt-GPL-exception-1.0",
                         "Qt's translations: GPL 3 with The Qt Company GPL Exception 1.0, "
                         "which lets a work carry Qt's tools' output under its own terms "
                         "(the copyright file's Files: *)."),
    "mingw-w64": ("ZPL-2.1 AND MIT AND LicenseRef-public-domain AND LicenseRef-mingw-w64-gdtoa",
                  "The run-time (ZPL 2.1), its start files and Windows' import libraries "
                  "(public domain), winpthreads (MIT, 'expat'), its number conversions "
                  "(gdtoa, Lucent's permission notice)."),
}

EXTRACTED_LICENCES = {
    "LicenseRef-public-domain":
        "Public domain: the authors placed this code in the public domain and claim no "
        "copyright; the package's copyright text says who wrote it.",
    "LicenseRef-mingw-w64-gdtoa":
        "Permission to use, copy, modify, and distribute this software and its documentation "
        "for any purpose and without fee is hereby granted, provided that the above copyright "
        "notice appear in all copies and that both that the copyright notice and this "
        "permission notice and warranty disclaimer appear in supporting documentation, and "
        "that the name of Lucent or any of its entities not be used in advertising or "
        "publicity pertaining to distribution of the software without specific, written prior "
        "permission. (mingw-w64's gdtoa, as its Debian copyright file gives it.)",
    "LicenseRef-ICC":
        "The International Color Consortium's licence of its sRGB profile, as Qt's source "
        "carries it in src/3rdparty/icc.",
}

# Licence names in Qt's attributions that are not SPDX identifiers.
QT_LICENCE_NAMES = {
    "ICC License": "LicenseRef-ICC",
    "urn:dje:license:bitstream": "Bitstream-Vera",
}


def spdx_id(*parts):
    text = "-".join(parts)
    return "SPDXRef-" + re.sub(r"[^A-Za-z0-9.]+", "-", text.replace("+", "plus")).strip("-")


def stem(member):
    """An object's name without the suffix of its format (.o for ELF, .obj for PE)."""
    return re.sub(r"\.(o|obj)$", "", member)


# --- The link map ---------------------------------------------------------------------------

# An archive member the link took: at the start of a line of the map's first part ("Archive
# member included to satisfy reference by file", in the linker's language, which follows
# the locale), the archive and the member, and after them the file that needed it. The
# build's paths hold no space (scripts/release refuses them).
MEMBER = re.compile(r"^(\S+\.a)\(([^()\s]+)\)(?:\s|$)")


def read_map(path, build_dir):
    """The archive members (archive -> set of members) and object files the link took."""
    members, objects = {}, []
    with open(path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            line = line.rstrip("\n")
            found = MEMBER.match(line)
            if found:
                archive = resolve(found.group(1), build_dir)
                members.setdefault(archive, set()).add(found.group(2))
            elif line.startswith("LOAD "):
                name = line[5:].strip()
                if re.search(r"\.(o|obj|res)$", name):
                    objects.append(resolve(name, build_dir))
                elif re.search(r"\.so(\.[0-9]+)*$", name) or name.endswith(".a"):
                    pass  # shared: not inside; archives: by their members above
                elif "/" in name:
                    raise PlacementError(f"the link map loads {name}, which is neither an "
                                         "object, an archive nor a shared library")
    if not members:
        raise PlacementError(f"{path} names no archive member: not a link map of GNU ld?")
    return members, sorted(set(objects))


def resolve(name, build_dir):
    return os.path.normpath(os.path.join(build_dir, name))


def inside(path, folder):
    folder = os.path.normpath(folder)
    return path == folder or path.startswith(folder + os.sep)


# --- Qt -------------------------------------------------------------------------------------

def read_attributions(qt_prefix):
    """Every attribution under the prefix's attributions/: folder -> list of entries."""
    base = os.path.join(qt_prefix, "attributions")
    found = {}
    for folder, _, files in os.walk(base):
        if "qt_attribution.json" not in files:
            continue
        with open(os.path.join(folder, "qt_attribution.json"), encoding="utf-8") as f:
            # Some of Qt's files hold line breaks inside their strings.
            entries = json.loads(f.read(), strict=False)
        if isinstance(entries, dict):
            entries = [entries]
        found[os.path.relpath(folder, base).replace(os.sep, "/")] = entries
    if not found:
        raise PlacementError(f"{base} holds no qt_attribution.json: a Qt cached before the "
                             "bill of materials (scripts/static-qt.sh builds it anew)")
    return found


def read_source_txt(qt_prefix):
    source, patches = None, []
    with open(os.path.join(qt_prefix, "source.txt"), encoding="utf-8") as f:
        for line in f:
            kind, name, rest = line.split(None, 2)
            if kind == "source":
                version, sha256 = rest.split()
                source = (name, version, sha256)
            else:
                patches.append((kind, name, rest.strip()))
    if source is None:
        raise PlacementError("the Qt's source.txt names no source")
    return source, patches


def licence_expression(entry):
    """An SPDX licence expression for an attribution of Qt's."""
    licence = entry.get("LicenseId")
    if not licence:
        if entry.get("License", "").lower() == "public domain":
            return "LicenseRef-public-domain"
        return "NOASSERTION"
    if licence in QT_LICENCE_NAMES:
        return QT_LICENCE_NAMES[licence]
    licence = re.sub(r"(?<=\s)(and|or|with)(?=\s)", lambda m: m.group(1).upper(), licence)
    # GPL-2.0 is a deprecated identifier: Qt's names say "version 2.0 only".
    return re.sub(r"\bGPL-2\.0(?![-+\w])", "GPL-2.0-only", licence)


def copyright_text(entry):
    text = entry.get("Copyright")
    if isinstance(text, list):
        text = "\n".join(text)
    return text.strip() if text else "NOASSERTION"


def attribution_package(entry, folder, supplier):
    ident = entry["Id"]
    # Scanners know a library by its own short name; Qt's long one is the summary.
    package = {
        "SPDXID": spdx_id("Qt", ident),
        "name": QT_IDENTIFIERS[ident][0] if ident in QT_IDENTIFIERS else entry.get("Name", ident),
        "summary": entry.get("Name", ident),
        "downloadLocation": entry.get("DownloadLocation") or "NOASSERTION",
        "filesAnalyzed": False,
        "licenseConcluded": "NOASSERTION",
        "licenseDeclared": licence_expression(entry),
        "copyrightText": copyright_text(entry),
        "supplier": supplier,
        "primaryPackagePurpose": "LIBRARY",
        "sourceInfo": f"Qt's copy, in Qt's source at {folder}"
                      + (f"/{entry['Path']}" if entry.get("Path") else ""),
    }
    if entry.get("Version"):
        package["versionInfo"] = entry["Version"]
    if entry.get("Homepage"):
        package["homepage"] = entry["Homepage"]
    if entry.get("QtUsage"):
        package["description"] = "Qt's note: " + " ".join(entry["QtUsage"].split())
    if ident in QT_EXPOSURE:
        package["comment"] = QT_EXPOSURE[ident]
    if ident in QT_IDENTIFIERS and entry.get("Version"):
        name, vendor, product = QT_IDENTIFIERS[ident]
        version = entry["Version"]
        package["externalRefs"] = [
            {"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
             "referenceLocator": f"pkg:generic/{name}@{quote(version)}"},
            {"referenceCategory": "SECURITY", "referenceType": "cpe23Type",
             "referenceLocator": f"cpe:2.3:a:{vendor}:{product}:{version}:*:*:*:*:*:*:*"},
        ]
    return package


# --- Debian packages ------------------------------------------------------------------------

def quote(text):
    """Percent-encoding for a package URL's version."""
    return re.sub(r"[^A-Za-z0-9.\-_~]", lambda m: "%%%02X" % ord(m.group(0)), text)


class Dpkg:
    """A dpkg database: this machine's, or that of the root the program is built against."""

    def __init__(self, root, distro):
        self.root = root
        self.distro = distro
        self.admindir = os.path.join(root, "var/lib/dpkg")

    def query(self, *args):
        return subprocess.run(["dpkg-query", "--admindir=" + self.admindir, *args],
                              capture_output=True, text=True,
                              env=dict(os.environ, LC_ALL="C"))

    def owners(self, paths):
        """Each path (inside the root) -> its package, for the paths dpkg knows."""
        found = {}
        answer = self.query("-S", *paths)
        for line in answer.stdout.splitlines():
            if line.startswith("diversion ") or ": " not in line:
                continue
            packages, path = line.split(": ", 1)
            found[path] = packages.split(", ")[0]
        return found

    def place(self, paths):
        """Each path (inside the root) -> its package, or PlacementError."""
        candidates = {}
        for path in paths:
            options = [path, self.real(path)]
            for option in list(options):
                if option.startswith("/usr/"):
                    options.append(option[4:])
                else:
                    options.append("/usr" + option)
            candidates[path] = list(dict.fromkeys(options))
        found = self.owners(sorted({o for options in candidates.values() for o in options}))
        placed = {}
        for path, options in candidates.items():
            owner = next((found[o] for o in options if o in found), None)
            if owner is None:
                raise PlacementError(f"{path}: in no Debian package of {self.admindir}")
            placed[path] = owner
        return placed

    def real(self, path):
        """A path inside the root with its links followed, as a path inside the root."""
        real = os.path.realpath(os.path.join(self.root, path.lstrip("/")))
        root = os.path.realpath(self.root)
        return "/" + os.path.relpath(real, root) if inside(real, root) else path

    def describe(self, package):
        answer = self.query("-W", "-f=${binary:Package}\t${Package}\t${Version}\t"
                            "${Architecture}\t${source:Package}\t${source:Version}\n", package)
        if answer.returncode != 0 or not answer.stdout.strip():
            raise PlacementError(f"dpkg-query knows no package {package}")
        fields = answer.stdout.splitlines()[0].split("\t")
        return dict(zip(("binary", "name", "version", "arch", "source", "source_version"),
                        fields))


def debian_package(info, distro, files):
    if info["source"] not in DEBIAN_LICENCES:
        raise PlacementError(f"no licence known for Debian's source package {info['source']} "
                             f"({info['name']}, which holds {', '.join(files)})")
    licence, why = DEBIAN_LICENCES[info["source"]]
    return {
        "SPDXID": spdx_id("Debian", distro, info["name"]),
        "name": info["name"],
        "versionInfo": info["version"],
        "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False,
        "licenseConcluded": "NOASSERTION",
        "licenseDeclared": licence,
        "licenseComments": f"{why} The full statement: /usr/share/doc/{info['name']}/copyright.",
        "copyrightText": "NOASSERTION",
        "supplier": "Organization: Debian",
        "primaryPackagePurpose": "LIBRARY",
        "sourceInfo": f"Debian's binary package {info['name']} {info['version']} "
                      f"({info['arch']}) of {distro}, built from the source package "
                      f"{info['source']} {info['source_version']}",
        "externalRefs": [{
            "referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
            "referenceLocator": f"pkg:deb/debian/{info['name']}@{quote(info['version'])}"
                                f"?arch={info['arch']}&distro={distro}"}],
    }


# --- Fonts ----------------------------------------------------------------------------------

def font_names(path):
    """The English names of a TrueType font's name table, by name ID."""
    with open(path, "rb") as f:
        data = f.read()
    tables = struct.unpack(">H", data[4:6])[0]
    for i in range(tables):
        tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        if tag != b"name":
            continue
        _, count, strings = struct.unpack(">HHH", data[offset:offset + 6])
        names = {}
        for j in range(count):
            record = data[offset + 6 + 12 * j:offset + 18 + 12 * j]
            platform, _, language, name_id, length, start = struct.unpack(">6H", record)
            if platform == 3 and language == 0x409:
                text = data[offset + strings + start:offset + strings + start + length]
                names[name_id] = text.decode("utf-16-be")
        return names
    raise PlacementError(f"{path}: no name table")


def font_package(path):
    names = font_names(path)
    version = re.sub(r"^Version\s+", "", names.get(5, "")).split(";")[0].strip()
    licence = names.get(13, "")
    if "Open Font License" not in licence or "1.1" not in licence:
        raise PlacementError(f"{path}: its licence is not the SIL Open Font License 1.1: "
                             f"{licence!r}")
    with open(path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    full_name = names.get(4) or f"{names.get(1, '')} {names.get(2, '')}".strip()
    package = {
        "SPDXID": spdx_id("Font", os.path.basename(path)),
        "name": full_name,
        "versionInfo": version,
        "packageFileName": os.path.basename(path),
        "checksums": [{"algorithm": "SHA256", "checksumValue": digest}],
        "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False,
        "licenseConcluded": "OFL-1.1",
        "licenseDeclared": "OFL-1.1",
        "copyrightText": " ".join(names.get(0, "NOASSERTION").split()),
        "primaryPackagePurpose": "FILE",
        "comment": "A face the program carries in its executable and draws its windows with.",
    }
    if names.get(14):
        package["homepage"] = names[14]
    return package


# --- What the program carries ---------------------------------------------------------------

RESOURCE_OBJECT = re.compile(r"^(?:(.*)/)?CMakeFiles/[^/]+\.dir/.*/?qrc_(.+)\.cpp\.(?:o|obj)$")


def carried_files(objects, build_dir):
    """The files our resource objects (rcc's qrc_NAME.cpp) carry: alias -> source path, from
    the .qrc beside them that rcc compiled."""
    carried = {}
    for obj in objects:
        found = RESOURCE_OBJECT.match(obj)
        if not found:
            continue
        qrc = os.path.join(build_dir, found.group(1) or "", ".rcc", found.group(2) + ".qrc")
        if not os.path.exists(qrc):
            raise PlacementError(f"{obj}: a resource object without its {qrc}")
        for node in ElementTree.parse(qrc).getroot().iter("file"):
            path = os.path.normpath(os.path.join(os.path.dirname(qrc), node.text.strip()))
            carried[node.get("alias") or os.path.basename(path)] = path
    return carried


# --- The document ---------------------------------------------------------------------------

def linked_list(entries):
    return "\n".join(f"  {name} ({count} object{'s' if count != 1 else ''})"
                     for name, count in sorted(entries.items()))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--map", required=True, help="the linker's map")
    parser.add_argument("--program", required=True, help="the program the map is of")
    parser.add_argument("--file-name", required=True, help="the program's name as published")
    parser.add_argument("--build-dir", required=True, help="where the link ran")
    parser.add_argument("--qt-prefix", required=True, help="the static Qt")
    parser.add_argument("--sysroot", default="/", help="the root built against")
    parser.add_argument("--distro", required=True, help="the root's Debian, as debian-12")
    parser.add_argument("--host-distro", required=True,
                        help="this machine's Debian, of Qt's source and of --made-from")
    parser.add_argument("--made-from", action="append", default=[], metavar="ALIAS=PATH",
                        help="a file the program carries, and the file the build made it of")
    parser.add_argument("--version", required=True)
    parser.add_argument("--supplier", required=True, help="our organisation's name")
    parser.add_argument("--namespace", required=True, help="the documents' URI prefix")
    parser.add_argument("--copyright", required=True, help="the program's licence file")
    parser.add_argument("--epoch", required=True, type=int, help="SOURCE_DATE_EPOCH")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    try:
        document = make_document(args)
    except PlacementError as error:
        print(f"{sys.argv[0]}: {error}", file=sys.stderr)
        return 1
    text = json.dumps(document, indent=2, sort_keys=True, ensure_ascii=False) + "\n"
    with open(args.output + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(args.output + ".tmp", args.output)
    return 0


def make_document(args):
    build_dir = os.path.abspath(args.build_dir)
    qt_prefix = os.path.abspath(args.qt_prefix)
    sysroot = os.path.abspath(args.sysroot)
    members, objects = read_map(args.map, build_dir)

    ours = {}  # what of ours the link took, by name: count of objects
    qt_linked = {}  # Qt's archives and objects, by path under the prefix
    bundled = {}  # Qt's bundled archives taken: basename -> member count
    qt_taken = set()  # "ARCHIVE:MEMBER-STEM" and object paths under the prefix
    system = {}  # paths inside the root or this machine -> count of objects
    for archive, taken in sorted(members.items()):
        if inside(archive, build_dir):
            ours[os.path.relpath(archive, build_dir)] = len(taken)
        elif inside(archive, qt_prefix):
            name = os.path.basename(archive)
            if name.startswith("libQt6Bundled"):
                if name not in QT_BUNDLED:
                    raise PlacementError(f"{archive}: a library Qt bundles that this script "
                                         "does not know (QT_BUNDLED)")
                bundled[name] = len(taken)
            qt_linked[os.path.relpath(archive, qt_prefix)] = len(taken)
            qt_taken.update(f"{name}:{stem(m)}" for m in taken)
        else:
            system[archive] = len(taken)
    for obj in objects:
        if inside(obj, build_dir):
            ours[os.path.relpath(obj, build_dir)] = 1
        elif inside(obj, qt_prefix):
            relative = os.path.relpath(obj, qt_prefix)
            qt_linked[relative] = 1
            qt_taken.add(stem(relative))
        else:
            system[obj] = 1

    supplier_qt = "Organization: The Qt Company"
    packages, relationships, extracted = [], [], set()

    def add(package, parent):
        packages.append(package)
        relationships.append((parent, "CONTAINS", package["SPDXID"]))
        for ref in re.findall(r"LicenseRef-[A-Za-z0-9.\-]+", package.get("licenseDeclared", "")):
            extracted.add(ref)

    carried = carried_files(sorted(os.path.relpath(o, build_dir) for o in objects
                                   if inside(o, build_dir)), build_dir)

    # The program.
    program_id = spdx_id("naborium")
    with open(args.program, "rb") as f:
        program_sha256 = hashlib.sha256(f.read()).hexdigest()
    with open(args.copyright, encoding="utf-8") as f:
        notice = next((line.strip() for line in f if line.startswith("Copyright")), "NOASSERTION")
    packages.append({
        "SPDXID": program_id,
        "name": "naborium",
        "versionInfo": args.version,
        "packageFileName": args.file_name,
        "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False,
        "licenseConcluded": "MIT",
        "licenseDeclared": "MIT",
        "copyrightText": notice,
        "supplier": f"Organization: {args.supplier}",
        "primaryPackagePurpose": "APPLICATION",
        "comment": "The program's own code, linked from:\n" + linked_list(ours)
                   + "\nIt carries in its resources:\n"
                   + "\n".join(f"  {alias}" for alias in sorted(carried)),
        "externalRefs": [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                          "referenceLocator": f"pkg:generic/naborium@{quote(args.version)}"}],
    })
    relationships.append(("SPDXRef-DOCUMENT", "DESCRIBES", program_id))

    # Qt.
    (source, version, orig_sha256), patches = read_source_txt(qt_prefix)
    qt_id = spdx_id("Qt", "qtbase")
    upstream = re.split(r"[+~-]", version)[0]
    applied = "\n".join(
        f"  {'Debian' if kind == 'debian' else 'ours'}: {name} (SHA-256 {digest})"
        for kind, name, digest in patches)
    add({
        "SPDXID": qt_id,
        "name": "qtbase",
        "versionInfo": version,
        "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False,
        "licenseConcluded": "NOASSERTION",
        "licenseDeclared": "LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only",
        "copyrightText": "Copyright (C) The Qt Company Ltd. and other contributors",
        "supplier": "Organization: Debian",
        "originator": supplier_qt,
        "primaryPackagePurpose": "FRAMEWORK",
        "sourceInfo": f"Debian's source package {source} {version} (its .orig tarball's "
                      f"SHA-256 {orig_sha256}), built statically (scripts/static-qt.sh) with "
                      "only these of its patches applied, and ours:\n" + applied,
        "comment": "Qt's libraries, plugins and resources, linked from:\n"
                   + linked_list(qt_linked),
        "externalRefs": [
            {"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
             "referenceLocator": f"pkg:deb/debian/{source}@{quote(version)}"
                                 f"?arch=source&distro={args.host_distro}",
             "comment": "Debian's source; of its patches only those in sourceInfo are applied"},
            {"referenceCategory": "SECURITY", "referenceType": "cpe23Type",
             "referenceLocator": f"cpe:2.3:a:qt:qt:{upstream}:*:*:*:*:*:*:*"},
        ],
    }, program_id)

    attributions = read_attributions(qt_prefix)
    bundled_folders = {QT_BUNDLED[name]: name for name in bundled}
    for folder, entries in sorted(attributions.items()):
        if folder in QT_BUNDLED.values():
            if folder not in bundled_folders:
                continue
            # The library first, then the parts of it with a licence of their own.
            library = attribution_package(entries[0], folder, supplier_qt)
            library["packageFileName"] = bundled_folders[folder]
            add(library, qt_id)
            for entry in entries[1:]:
                add(attribution_package(entry, folder, supplier_qt), library["SPDXID"])
            continue
        for entry in entries:
            ident = entry["Id"]
            if ident in QT_NEVER:
                continue
            if ident not in QT_EMBEDDED:
                raise PlacementError(f"{folder}/qt_attribution.json: no rule for {ident} "
                                     "(QT_EMBEDDED or QT_NEVER)")
            if any(marker in qt_taken or (marker.endswith(":*") and any(
                    t.startswith(marker[:-1]) for t in qt_taken))
                   for marker in QT_EMBEDDED[ident]):
                add(attribution_package(entry, folder, supplier_qt), qt_id)
    for name in bundled:
        if QT_BUNDLED[name] not in attributions:
            raise PlacementError(f"{name}: the Qt holds no attribution in {QT_BUNDLED[name]}")

    # The toolchain's and the root's static libraries and start files.
    dpkg = Dpkg(sysroot, args.distro)
    in_root = {}
    for path in system:
        if sysroot != "/" and not inside(path, sysroot):
            raise PlacementError(f"{path}: neither in the build, the Qt nor the root {sysroot}")
        in_root[path] = "/" + os.path.relpath(path, sysroot) if sysroot != "/" else path
    owners = dpkg.place(sorted(set(in_root.values())))
    by_package = {}
    for path, count in system.items():
        by_package.setdefault(owners[in_root[path]], {})[in_root[path]] = count
    for package_name, files in sorted(by_package.items()):
        package = debian_package(dpkg.describe(package_name), args.distro, sorted(files))
        package["comment"] = "Linked from:\n" + linked_list(files)
        add(package, program_id)

    # The faces the program carries.
    for alias, path in sorted(carried.items()):
        if re.search(r"\.(ttf|otf)$", alias, re.IGNORECASE):
            add(font_package(path), program_id)

    # What the build makes of others' files and the program carries (Qt's Russian texts, of
    # Debian's catalogue): each one's source is named (--made-from), and placed as a file
    # of this machine's Debian packages; the build's own files are ours.
    made_from = dict(item.split("=", 1) for item in args.made_from)
    sources = {}
    for alias, path in sorted(carried.items()):
        if not inside(path, build_dir):
            continue
        if alias not in made_from:
            raise PlacementError(f"{alias}: carried, made by the build from a source that "
                                 "no --made-from names")
        sources[os.path.normpath(made_from[alias])] = alias
    unused = sorted(set(made_from) - set(carried))
    if unused:
        raise PlacementError(f"--made-from names what the program does not carry: "
                             f"{', '.join(unused)}")
    host = Dpkg("/", args.host_distro)
    placed = host.place(sorted(sources)) if sources else {}
    carried_by_package = {}
    for source_path, alias in sources.items():
        carried_by_package.setdefault(placed[source_path], []).append(
            f"  {alias}, made from {source_path}")
    for package_name, lines in sorted(carried_by_package.items()):
        package = debian_package(host.describe(package_name), args.host_distro,
                                 sorted(sources))
        package["primaryPackagePurpose"] = "FILE"
        package["comment"] = "Carried in the program's resources:\n" + "\n".join(sorted(lines))
        add(package, program_id)

    unknown = sorted(extracted - EXTRACTED_LICENCES.keys())
    if unknown:
        raise PlacementError(f"no text for the licences {', '.join(unknown)} "
                             "(EXTRACTED_LICENCES)")
    ids = [p["SPDXID"] for p in packages]
    duplicates = sorted({i for i in ids if ids.count(i) > 1})
    if duplicates:
        raise PlacementError(f"two packages with one SPDX identifier: {', '.join(duplicates)}")

    created = datetime.datetime.fromtimestamp(args.epoch, datetime.timezone.utc)
    document_name = args.file_name
    return {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": document_name,
        "documentNamespace": f"{args.namespace.rstrip('/')}/{document_name}-{program_sha256}",
        "creationInfo": {
            "created": created.strftime("%Y-%m-%dT%H:%M:%SZ"),
            "creators": [f"Organization: {args.supplier}",
                         f"Tool: naborium-sbom-{args.version}"],
            "comment": "Made by the build from the linker's map of the program "
                       "(scripts/sbom.py); the namespace ends in the SHA-256 of the program "
                       "as linked.",
        },
        "packages": sorted(packages, key=lambda p: p["SPDXID"]),
        "relationships": [
            {"spdxElementId": a, "relationshipType": t, "relatedSpdxElement": b}
            for a, t, b in sorted(set(relationships))],
        "hasExtractedLicensingInfos": [
            {"licenseId": ref, "extractedText": EXTRACTED_LICENCES[ref]}
            for ref in sorted(extracted)],
    }


if __name__ == "__main__":
    sys.exit(main())
