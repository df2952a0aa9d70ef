#!/usr/bin/env python3
"""The bill of materials of a program linked statically (naborium.spdx.json, which
scripts/sbom.py makes from the linker's map):

- valid SPDX 2.3 (spdx_check.py), and the check itself refuses documents with each kind of
  fault, so that its passing means something;
- every archive the link map shows a member of, and every object file from outside the build,
  listed in a package with as many objects as the map shows; each library Qt bundles with
  the version its attribution in the Qt gives; every package inside the program;
- scripts/sbom.py stops, naming the file, on a map with an archive or object it cannot
  place, and on a map that is no map.

Usage: sbom_test.py BUILD_DIR QT_PREFIX SYSROOT -- SBOM_ARGUMENT...
(the arguments that the build gives scripts/sbom.py but --map and --output).
"""

import copy
import json
import os
import re
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import spdx_check  # noqa: E402

failures = []


def check(condition, text):
    print(("ok: " if condition else "FAIL: ") + text)
    if not condition:
        failures.append(text)


def faults_of(document):
    checker = spdx_check.Checker()
    checker.check(document)
    return checker.faults


def validity(document):
    faults = faults_of(document)
    for fault in faults:
        print("  " + fault)
    check(not faults, "the bill of materials is valid SPDX 2.3")

    # Each doctored copy must be refused, with a fault that names what is wrong.
    def package(doc, name):
        return next(p for p in doc["packages"] if p["name"] == name)

    def drop(key):
        return lambda d: d.pop(key)

    def set_(key, value):
        return lambda d: d.__setitem__(key, value)

    def in_package(name, key, value):
        return lambda d: package(d, name).__setitem__(key, value)

    def relationship_to(target):
        return lambda d: d["relationships"].append(
            {"spdxElementId": d["packages"][0]["SPDXID"], "relationshipType": "CONTAINS",
             "relatedSpdxElement": target})

    cases = [
        ("no spdxVersion", drop("spdxVersion"), "spdxVersion"),
        ("SPDX 2.2", set_("spdxVersion", "SPDX-2.2"), "SPDX-2.3"),
        ("another data licence", set_("dataLicense", "MIT"), "CC0-1.0"),
        ("no namespace", drop("documentNamespace"), "documentNamespace"),
        ("a namespace with '#'", set_("documentNamespace", "https://example.org/a#b"), "URI"),
        ("a local time", lambda d: d["creationInfo"].__setitem__("created", "2026-01-01 10:00"),
         "created"),
        ("no creators", lambda d: d["creationInfo"].__setitem__("creators", []), "creators"),
        ("a creator without its kind",
         lambda d: d["creationInfo"].__setitem__("creators", ["naborium"]), "Tool"),
        ("a field SPDX does not know", set_("components", []), "components"),
        ("a package without downloadLocation",
         lambda d: package(d, "naborium").pop("downloadLocation"), "downloadLocation"),
        ("files analysed without a verification code",
         in_package("naborium", "filesAnalyzed", True), "packageVerificationCode"),
        ("an identifier twice",
         lambda d: d["packages"].append(copy.deepcopy(package(d, "naborium"))), "unique"),
        ("an identifier with '_'", in_package("qtbase", "SPDXID", "SPDXRef-qt_base"), "SPDXRef-"),
        ("a licence off the list", in_package("qtbase", "licenseDeclared", "LGPL-3"), "LGPL-3"),
        ("a lower-case operator", in_package("qtbase", "licenseDeclared", "MIT or Zlib"), "upper"),
        ("a deprecated identifier", in_package("qtbase", "licenseDeclared", "GPL-2.0"),
         "deprecated"),
        ("an unknown exception",
         in_package("qtbase", "licenseDeclared", "GPL-3.0-or-later WITH Naborium-exception"),
         "exception"),
        ("an unclosed parenthesis", in_package("qtbase", "licenseDeclared", "(MIT OR Zlib"),
         "parenthesis"),
        ("a LicenseRef not defined",
         in_package("qtbase", "licenseDeclared", "LicenseRef-nowhere"), "LicenseRef-nowhere"),
        ("a supplier without its kind", in_package("qtbase", "supplier", "Debian"), "supplier"),
        ("a short SHA-256",
         in_package("naborium", "checksums", [{"algorithm": "SHA256", "checksumValue": "ab"}]),
         "SHA256"),
        ("a purl without its type",
         in_package("naborium", "externalRefs", [{"referenceCategory": "PACKAGE-MANAGER",
                                                  "referenceType": "purl",
                                                  "referenceLocator": "naborium@1.0.0"}]),
         "package URL"),
        ("a CPE of 12 parts",
         in_package("naborium", "externalRefs", [{
             "referenceCategory": "SECURITY", "referenceType": "cpe23Type",
             "referenceLocator": "cpe:2.3:a:qt:qt:6.4.2:*:*:*:*:*:*"}]),
         "CPE"),
        ("a reference type of another category",
         in_package("naborium", "externalRefs", [{"referenceCategory": "SECURITY",
                                                  "referenceType": "purl",
                                                  "referenceLocator": "pkg:generic/a@1"}]),
         "purl"),
        ("a relationship to nothing", relationship_to("SPDXRef-nothing"), "SPDXRef-nothing"),
        ("an unknown relationship type",
         lambda d: d["relationships"][0].__setitem__("relationshipType", "HOLDS"), "HOLDS"),
        ("no DESCRIBES",
         lambda d: d.__setitem__("relationships", [r for r in d["relationships"]
                                                   if r["relationshipType"] != "DESCRIBES"]),
         "describes nothing"),
        ("a package purpose SPDX does not know",
         in_package("qtbase", "primaryPackagePurpose", "TOOLKIT"), "TOOLKIT"),
    ]
    for name, doctor, word in cases:
        doctored = copy.deepcopy(document)
        doctor(doctored)
        faults = faults_of(doctored)
        check(any(word.lower() in fault.lower() for fault in faults),
              f"the check refuses {name}" + ("" if faults else " (it found nothing)"))


def map_inputs(map_path, build_dir):
    """What the map says the link took, read here on its own: every 'ARCHIVE(MEMBER)'
    anywhere in it, and every object file it loads."""
    with open(map_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    archives = {}
    for archive, member in re.findall(r"(\S+\.a)\(([^()\s]+)\)", text):
        path = os.path.normpath(os.path.join(build_dir, archive))
        archives.setdefault(path, set()).add(member)
    objects = {os.path.normpath(os.path.join(build_dir, o))
               for o in re.findall(r"^LOAD (\S+\.(?:o|obj|res))$", text, re.MULTILINE)}
    return archives, objects


def linked_lines(document):
    """Every 'NAME (N objects)' line of the packages' comments: (package name, path, N)."""
    lines = []
    for package in document["packages"]:
        for found in re.finditer(r"^  (\S+) \((\d+) objects?\)$", package.get("comment", ""),
                                 re.MULTILINE):
            lines.append((package["name"], found.group(1), int(found.group(2))))
    return lines


def listed_as(path, build_dir, qt_prefix, sysroot):
    for folder in (build_dir, qt_prefix):
        if path.startswith(folder + os.sep):
            return os.path.relpath(path, folder)
    if sysroot != "/" and path.startswith(sysroot + os.sep):
        return "/" + os.path.relpath(path, sysroot)
    return path


def coverage(document, map_path, build_dir, qt_prefix, sysroot):
    archives, objects = map_inputs(map_path, build_dir)
    check(len(archives) >= 5, f"the map shows members of {len(archives)} archives")
    listed = {path: (package, count) for package, path, count in linked_lines(document)}
    for archive, members in sorted(archives.items()):
        name = listed_as(archive, build_dir, qt_prefix, sysroot)
        entry = listed.get(name)
        check(entry is not None and entry[1] == len(members),
              f"{name} listed with its {len(members)} objects"
              + (f" (in {entry[0]}, with {entry[1]})" if entry else " (nowhere)"))
    outside = sorted(o for o in objects if not o.startswith(build_dir + os.sep))
    check(bool(outside), f"the map loads {len(outside)} objects from outside the build")
    for obj in outside:
        name = listed_as(obj, build_dir, qt_prefix, sysroot)
        check(name in listed, f"{name} listed" + (f" (in {listed[name][0]})" if name in listed
                                                  else " (nowhere)"))

    # Each library Qt bundles: the version its attribution in this Qt gives.
    by_file = {p.get("packageFileName"): p for p in document["packages"]}
    bundled = sorted(os.path.basename(a) for a in archives
                     if os.path.basename(a).startswith("libQt6Bundled"))
    check(bool(bundled), f"the program links libraries Qt bundles: {', '.join(bundled)}")
    attributions = {}
    for folder, _, files in os.walk(os.path.join(qt_prefix, "attributions")):
        if "qt_attribution.json" in files:
            with open(os.path.join(folder, "qt_attribution.json"), encoding="utf-8") as f:
                entries = json.loads(f.read(), strict=False)
            for entry in entries if isinstance(entries, list) else [entries]:
                attributions[entry["Id"]] = entry
    for archive in bundled:
        package = by_file.get(archive)
        if package is None:
            check(False, f"{archive} is a package of its own")
            continue
        ident = package["SPDXID"][len("SPDXRef-Qt-"):]
        version = next((e.get("Version") for i, e in attributions.items()
                        if i.replace("_", "-") == ident), None)
        check(version is not None and package.get("versionInfo") == version,
              f"{archive}: {package['name']} {package.get('versionInfo')}, as its attribution "
              f"says ({version})")
        purls = [r["referenceLocator"] for r in package.get("externalRefs", [])
                 if r["referenceType"] == "purl"]
        check(any(p.endswith("@" + str(version)) for p in purls),
              f"{archive}: a package URL scanners match ({', '.join(purls) or 'none'})")

    # Every package is inside the program, through CONTAINS from what the document describes.
    described = {r["relatedSpdxElement"] for r in document["relationships"]
                 if r["relationshipType"] == "DESCRIBES"}
    inside, frontier = set(described), list(described)
    while frontier:
        element = frontier.pop()
        for r in document["relationships"]:
            if (r["spdxElementId"] == element and r["relationshipType"] == "CONTAINS"
                    and r["relatedSpdxElement"] not in inside):
                inside.add(r["relatedSpdxElement"])
                frontier.append(r["relatedSpdxElement"])
    loose = sorted(p["SPDXID"] for p in document["packages"] if p["SPDXID"] not in inside)
    check(not loose, "every package is inside the program" + (f": not {loose}" if loose else ""))


def doctored_maps(map_path, arguments, qt_prefix, sysroot):
    """scripts/sbom.py on the real map, then on maps with what it cannot place."""
    generator = os.path.join(here, "..", "..", "scripts", "sbom.py")
    with open(map_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    # The list of archive members comes first; its heading is in the linker's language.
    member = re.compile(r"^\S+\.a\([^()\s]+\)", re.MULTILINE)
    first = member.search(text)
    check(first is not None, "the map lists archive members")
    start = first.start() if first else 0

    def with_member(line):
        return text[:start] + line + "\n                              main.o (x)\n" + text[start:]

    root = sysroot.rstrip("/")
    cases = [
        ("the real map", text, None),
        ("an archive in no Debian package",
         with_member(f"{root}/usr/lib/libnaborium-mystery.a(mystery.o)"),
         "libnaborium-mystery.a"),
        ("an object file in no Debian package",
         text.replace("\nLOAD ", f"\nLOAD {root}/usr/lib/naborium-mystery.o\nLOAD ", 1),
         "naborium-mystery.o"),
        ("an archive of a Debian package whose licence the script does not know",
         with_member(f"{root}/usr/lib/x86_64-linux-gnu/libxcb.a(xcb_out.o)"), "libxcb"),
        ("a library Qt bundles that the script does not know",
         with_member(f"{qt_prefix}/lib/libQt6BundledMystery.a(m.c.o)"),
         "libQt6BundledMystery.a"),
        ("an input that is no object, archive or shared library",
         text.replace("\nLOAD ", f"\nLOAD {root}/usr/lib/naborium-mystery.dat\nLOAD ", 1),
         "naborium-mystery.dat"),
        ("a map without its archive members", member.sub("", text), "no archive member"),
    ]
    # What the build makes of others' files and carries must be named with its source.
    plain = []
    for i, argument in enumerate(arguments):
        if argument == "--made-from" or (i and arguments[i - 1] == "--made-from"):
            continue
        plain.append(argument)
    check(len(plain) < len(arguments),
          "the build names the sources of what it makes and the program carries (--made-from)")
    cases.append(("a carried file made by the build of a source not named", text, "qtbase_ru.qm",
                  plain))
    with tempfile.TemporaryDirectory() as work:
        for case in cases:
            name, doctored, culprit = case[:3]
            case_arguments = case[3] if len(case) > 3 else arguments
            path = os.path.join(work, "doctored.map")
            with open(path, "w", encoding="utf-8") as f:
                f.write(doctored)
            output = os.path.join(work, "out.spdx.json")
            run = subprocess.run([sys.executable, generator, "--map", path, *case_arguments,
                                  "--output", output], capture_output=True, text=True)
            if culprit is None:
                check(run.returncode == 0 and os.path.exists(output),
                      f"scripts/sbom.py places everything of {name} {run.stderr.strip()}")
            else:
                check(run.returncode != 0 and culprit in run.stderr,
                      f"scripts/sbom.py stops on {name}, naming it: {run.stderr.strip()!r}")
                check(not os.path.exists(output), f"and writes no bill of materials for {name}")
            if os.path.exists(output):
                os.remove(output)


def main():
    split = sys.argv.index("--")
    build_dir, qt_prefix, sysroot = (os.path.abspath(a) for a in sys.argv[1:split])
    arguments = sys.argv[split + 1:]
    with open(os.path.join(build_dir, "naborium.spdx.json"), encoding="utf-8") as f:
        document = json.load(f)
    validity(document)
    map_path = os.path.join(build_dir, "naborium.map")
    coverage(document, map_path, build_dir, qt_prefix, sysroot)
    doctored_maps(map_path, arguments, qt_prefix, sysroot)
    print(f"{len(failures)} failed" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
