#!/usr/bin/env python3
"""Checks an SPDX 2.3 document in JSON against what SPDX 2.3 requires: the fields of its
JSON schema (each one's type, the required ones, the allowed values and forms, no field the
schema lacks) and the rules SPDX 2.3 sets beyond its schema (the fixed values of the
document's header, identifiers that are unique and resolve, licence expressions of the SPDX
licence list, every LicenseRef defined, package URLs and CPEs well formed, a document that
describes something). The licence list is Debian's (node-spdx-license-ids and
node-spdx-exceptions).

Usage: spdx_check.py DOCUMENT.json; prints every fault and exits 1 if there is one.
Files, snippets and references to other documents are not checked: a document that holds
them fails, rather than passing unchecked.
"""

import json
import os
import re
import sys

LICENCE_LISTS = "/usr/share/nodejs"
DATE = (r"^[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])"
        r"T(([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]|23:59:60)Z$")
ELEMENT_ID = r"^SPDXRef-[A-Za-z0-9.\-]+$"
AGENT = r"^(NOASSERTION|(Person|Organization): .+)$"
ALGORITHMS = {"SHA1": 40, "SHA224": 56, "SHA256": 64, "SHA384": 96, "SHA512": 128,
              "SHA3-256": 64, "SHA3-384": 96, "SHA3-512": 128, "BLAKE2b-256": 64,
              "BLAKE2b-384": 96, "BLAKE2b-512": 128, "BLAKE3": None, "MD2": 32, "MD4": 32,
              "MD5": 32, "MD6": None, "ADLER32": 8}
CATEGORIES = {
    # The JSON schema allows both spellings of the two categories with a dash.
    "SECURITY": {"cpe22Type", "cpe23Type", "advisory", "fix", "url", "swid"},
    "PACKAGE-MANAGER": {"maven-central", "npm", "nuget", "bower", "purl"},
    "PACKAGE_MANAGER": {"maven-central", "npm", "nuget", "bower", "purl"},
    "PERSISTENT-ID": {"swh", "gitoid"},
    "PERSISTENT_ID": {"swh", "gitoid"},
    "OTHER": None,
}
PURPOSES = {"OTHER", "INSTALL", "ARCHIVE", "FIRMWARE", "APPLICATION", "FRAMEWORK", "LIBRARY",
            "CONTAINER", "SOURCE", "DEVICE", "OPERATING-SYSTEM", "FILE"}
RELATIONSHIPS = {
    "VARIANT_OF", "COPY_OF", "PATCH_FOR", "TEST_DEPENDENCY_OF", "CONTAINED_BY", "DATA_FILE_OF",
    "OPTIONAL_COMPONENT_OF", "ANCESTOR_OF", "GENERATES", "CONTAINS", "OPTIONAL_DEPENDENCY_OF",
    "FILE_ADDED", "REQUIREMENT_DESCRIPTION_FOR", "DEV_DEPENDENCY_OF", "DEPENDENCY_OF",
    "BUILD_DEPENDENCY_OF", "DESCRIBES", "PREREQUISITE_FOR", "HAS_PREREQUISITE",
    "PROVIDED_DEPENDENCY_OF", "DYNAMIC_LINK", "DESCRIBED_BY", "METAFILE_OF",
    "DEPENDENCY_MANIFEST_OF", "PATCH_APPLIED", "RUNTIME_DEPENDENCY_OF", "TEST_OF",
    "TEST_TOOL_OF", "DEPENDS_ON", "SPECIFICATION_FOR", "FILE_MODIFIED",
    "DISTRIBUTION_ARTIFACT", "AMENDS", "DOCUMENTATION_OF", "GENERATED_FROM", "STATIC_LINK",
    "OTHER", "BUILD_TOOL_OF", "TEST_CASE_OF", "PACKAGE_OF", "DESCENDANT_OF", "FILE_DELETED",
    "EXPANDED_FROM_ARCHIVE", "DEV_TOOL_OF", "EXAMPLE_OF"}

# The schema's objects: each field's kind, and the fields it requires.
STRING, BOOLEAN, INTEGER = str, bool, int
CHECKSUM = ({"algorithm": STRING, "checksumValue": STRING}, {"algorithm", "checksumValue"})
ANNOTATION = ({"annotationDate": STRING, "annotationType": STRING, "annotator": STRING,
               "comment": STRING},
              {"annotationDate", "annotationType", "annotator", "comment"})
EXTERNAL_REF = ({"comment": STRING, "referenceCategory": STRING, "referenceLocator": STRING,
                 "referenceType": STRING},
                {"referenceCategory", "referenceLocator", "referenceType"})
VERIFICATION_CODE = ({"packageVerificationCodeExcludedFiles": [STRING],
                      "packageVerificationCodeValue": STRING},
                     {"packageVerificationCodeValue"})
PACKAGE = ({"SPDXID": STRING, "annotations": [ANNOTATION], "attributionTexts": [STRING],
            "builtDate": STRING, "checksums": [CHECKSUM], "comment": STRING,
            "copyrightText": STRING, "description": STRING, "downloadLocation": STRING,
            "externalRefs": [EXTERNAL_REF], "filesAnalyzed": BOOLEAN, "hasFiles": [STRING],
            "homepage": STRING, "licenseComments": STRING, "licenseConcluded": STRING,
            "licenseDeclared": STRING, "licenseInfoFromFiles": [STRING], "name": STRING,
            "originator": STRING, "packageFileName": STRING,
            "packageVerificationCode": VERIFICATION_CODE, "primaryPackagePurpose": STRING,
            "releaseDate": STRING, "sourceInfo": STRING, "summary": STRING,
            "supplier": STRING, "validUntilDate": STRING, "versionInfo": STRING},
           {"SPDXID", "downloadLocation", "name"})
RELATIONSHIP = ({"spdxElementId": STRING, "comment": STRING, "relatedSpdxElement": STRING,
                 "relationshipType": STRING},
                {"spdxElementId", "relatedSpdxElement", "relationshipType"})
CROSS_REF = ({"isLive": BOOLEAN, "isValid": BOOLEAN, "isWayBackLink": BOOLEAN, "match": STRING,
              "order": INTEGER, "timestamp": STRING, "url": STRING}, {"url"})
EXTRACTED = ({"comment": STRING, "crossRefs": [CROSS_REF], "extractedText": STRING,
              "licenseId": STRING, "name": STRING, "seeAlsos": [STRING]},
             {"extractedText", "licenseId"})
CREATION_INFO = ({"comment": STRING, "created": STRING, "creators": [STRING],
                  "licenseListVersion": STRING}, {"created", "creators"})
UNCHECKED = object()  # fields of the schema this check does not cover
DOCUMENT = ({"$schema": STRING, "SPDXID": STRING, "annotations": [ANNOTATION],
             "comment": STRING, "creationInfo": CREATION_INFO, "dataLicense": STRING,
             "externalDocumentRefs": UNCHECKED, "hasExtractedLicensingInfos": [EXTRACTED],
             "name": STRING, "revieweds": UNCHECKED, "spdxVersion": STRING,
             "documentNamespace": STRING, "documentDescribes": [STRING],
             "packages": [PACKAGE], "files": UNCHECKED, "snippets": UNCHECKED,
             "relationships": [RELATIONSHIP]},
            {"SPDXID", "creationInfo", "dataLicense", "name", "spdxVersion",
             "documentNamespace"})


class Checker:
    def __init__(self):
        self.faults = []
        if not os.path.exists(f"{LICENCE_LISTS}/spdx-license-ids/index.json"):
            raise SystemExit(f"no SPDX licence list in {LICENCE_LISTS}: install "
                             "node-spdx-license-ids and node-spdx-exceptions")
        with open(f"{LICENCE_LISTS}/spdx-license-ids/index.json") as f:
            self.licences = {i.lower(): i for i in json.load(f)}
        with open(f"{LICENCE_LISTS}/spdx-license-ids/deprecated.json") as f:
            self.deprecated = {i.lower() for i in json.load(f)}
        with open(f"{LICENCE_LISTS}/spdx-exceptions/index.json") as f:
            self.exceptions = {i.lower() for i in json.load(f)}
        self.licence_refs = set()

    def fault(self, where, text):
        self.faults.append(f"{where}: {text}")

    # The schema: types, required fields, no others.
    def shape(self, value, kind, where):
        if kind is UNCHECKED:
            self.fault(where, "present, and not checked here")
        elif isinstance(kind, list):
            if not isinstance(value, list):
                self.fault(where, "not an array")
                return
            for i, item in enumerate(value):
                self.shape(item, kind[0], f"{where}[{i}]")
        elif isinstance(kind, tuple):
            fields, required = kind
            if not isinstance(value, dict):
                self.fault(where, "not an object")
                return
            for name in sorted(required - value.keys()):
                self.fault(where, f"lacks the required {name}")
            for name in sorted(value.keys() - fields.keys()):
                self.fault(where, f"has {name}, which SPDX 2.3 does not know")
            for name in sorted(value.keys() & fields.keys()):
                self.shape(value[name], fields[name], f"{where}.{name}")
        elif kind is BOOLEAN:
            if not isinstance(value, bool):
                self.fault(where, "not a boolean")
        elif kind is INTEGER:
            if not isinstance(value, int) or isinstance(value, bool):
                self.fault(where, "not an integer")
        elif not isinstance(value, kind):
            self.fault(where, f"not a {kind.__name__}")

    def matches(self, value, pattern, where, what):
        if isinstance(value, str) and not re.match(pattern, value):
            self.fault(where, f"{value!r} is not {what}")

    # Licence expressions (SPDX 2.3, annex D).
    def expression(self, text, where):
        if not isinstance(text, str):
            return
        if text in ("NONE", "NOASSERTION"):
            return
        tokens = re.findall(r"\(|\)|[^\s()]+", text)
        position = 0

        def peek():
            return tokens[position] if position < len(tokens) else None

        def take():
            nonlocal position
            position += 1
            return tokens[position - 1]

        def simple():
            token = take() if peek() is not None else None
            if token is None:
                raise ValueError("ends where a licence should follow")
            if token == "(":
                compound()
                if peek() != ")":
                    raise ValueError("a parenthesis is not closed")
                take()
                return
            ref = re.match(r"^(DocumentRef-[A-Za-z0-9.\-]+:)?(LicenseRef-[A-Za-z0-9.\-]+)$", token)
            if ref:
                if not ref.group(1):
                    self.licence_refs.add(ref.group(2))
                return
            name = token[:-1] if token.endswith("+") else token
            if name.lower() not in self.licences:
                raise ValueError(f"{token} is on no SPDX licence list"
                                 + (" (a deprecated identifier)" if name.lower() in
                                    self.deprecated else ""))
            if peek() == "WITH":
                take()
                exception = take() if peek() is not None else ""
                if exception.lower() not in self.exceptions:
                    raise ValueError(f"{exception!r} is no SPDX licence exception")

        def compound():
            simple()
            while peek() in ("AND", "OR"):
                take()
                simple()

        try:
            compound()
            if position != len(tokens):
                raise ValueError(f"{tokens[position]!r} where an operator should be "
                                 "(AND, OR and WITH are upper case)")
        except ValueError as error:
            self.fault(where, f"licence expression {text!r}: {error}")

    def check(self, document):
        self.shape(document, DOCUMENT, "document")
        if not isinstance(document, dict):
            return
        if document.get("spdxVersion") != "SPDX-2.3":
            self.fault("spdxVersion", f"{document.get('spdxVersion')!r}, not SPDX-2.3")
        if document.get("dataLicense") != "CC0-1.0":
            self.fault("dataLicense", "must be CC0-1.0")
        if document.get("SPDXID") != "SPDXRef-DOCUMENT":
            self.fault("SPDXID", "the document's must be SPDXRef-DOCUMENT")
        if isinstance(document.get("name"), str) and not document["name"].strip():
            self.fault("name", "empty")
        namespace = document.get("documentNamespace")
        self.matches(namespace, r"^[A-Za-z][A-Za-z0-9+.\-]*://[^\s#]+$", "documentNamespace",
                     "an absolute URI without a '#'")
        info = document.get("creationInfo") or {}
        if isinstance(info, dict):
            self.matches(info.get("created"), DATE, "creationInfo.created",
                         "a UTC time as YYYY-MM-DDThh:mm:ssZ")
            creators = info.get("creators")
            if isinstance(creators, list):
                if not creators:
                    self.fault("creationInfo.creators", "none")
                for i, creator in enumerate(creators):
                    self.matches(creator, r"^(Person|Organization|Tool): .+$",
                                 f"creationInfo.creators[{i}]",
                                 "'Person: ', 'Organization: ' or 'Tool: ' and a name")

        ids = {"SPDXRef-DOCUMENT"}
        packages = document.get("packages") if isinstance(document.get("packages"), list) else []
        for i, package in enumerate(packages):
            if isinstance(package, dict):
                self.package(package, f"packages[{i}]", ids)

        relationships = document.get("relationships")
        relationships = relationships if isinstance(relationships, list) else []
        described = set(document.get("documentDescribes") or [])
        for i, relationship in enumerate(relationships):
            if not isinstance(relationship, dict):
                continue
            where = f"relationships[{i}]"
            kind = relationship.get("relationshipType")
            if kind not in RELATIONSHIPS:
                self.fault(where, f"{kind!r} is no relationship type of SPDX 2.3")
            if relationship.get("spdxElementId") not in ids:
                self.fault(where, f"{relationship.get('spdxElementId')!r} names no element")
            related = relationship.get("relatedSpdxElement")
            if related not in ids and related not in ("NONE", "NOASSERTION"):
                self.fault(where, f"{related!r} names no element")
            if kind == "DESCRIBES" and relationship.get("spdxElementId") == "SPDXRef-DOCUMENT":
                described.add(related)
        for name in sorted(described - ids):
            self.fault("documentDescribes", f"{name!r} names no element")
        if not described & ids:
            self.fault("document", "describes nothing (no DESCRIBES of SPDXRef-DOCUMENT)")

        defined = set()
        for i, info in enumerate(document.get("hasExtractedLicensingInfos") or []):
            if not isinstance(info, dict):
                continue
            where = f"hasExtractedLicensingInfos[{i}]"
            licence = info.get("licenseId")
            self.matches(licence, r"^LicenseRef-[A-Za-z0-9.\-]+$", where,
                         "LicenseRef- and letters, digits, '.' or '-'")
            if licence in defined:
                self.fault(where, f"{licence} defined twice")
            defined.add(licence)
            if isinstance(info.get("extractedText"), str) and not info["extractedText"].strip():
                self.fault(where, "empty extractedText")
        for licence in sorted(self.licence_refs - defined):
            self.fault("hasExtractedLicensingInfos", f"{licence} is used and not defined")

    def package(self, package, where, ids):
        name = package.get("SPDXID")
        self.matches(name, ELEMENT_ID, f"{where}.SPDXID",
                     "SPDXRef- and letters, digits, '.' or '-'")
        if name in ids:
            self.fault(f"{where}.SPDXID", f"{name} is not unique")
        ids.add(name)
        if isinstance(package.get("name"), str) and not package["name"].strip():
            self.fault(f"{where}.name", "empty")
        location = package.get("downloadLocation")
        if location not in ("NONE", "NOASSERTION"):
            self.matches(location, r"^((git|hg|svn|bzr)\+)?[A-Za-z][A-Za-z0-9+.\-]*://\S+$",
                         f"{where}.downloadLocation", "NONE, NOASSERTION or a URL")
        analyzed = package.get("filesAnalyzed", True)
        if analyzed is True and "packageVerificationCode" not in package:
            self.fault(where, "files analyzed (filesAnalyzed true or absent) but no "
                       "packageVerificationCode")
        if analyzed is False:
            for field in ("packageVerificationCode", "hasFiles", "licenseInfoFromFiles"):
                if field in package:
                    self.fault(where, f"{field} with filesAnalyzed false")
        for field in ("supplier", "originator"):
            if field in package:
                self.matches(package[field], AGENT, f"{where}.{field}",
                             "NOASSERTION, 'Person: ...' or 'Organization: ...'")
        for field in ("licenseConcluded", "licenseDeclared"):
            if field in package:
                self.expression(package[field], f"{where}.{field}")
        for i, text in enumerate(package.get("licenseInfoFromFiles") or []):
            self.expression(text, f"{where}.licenseInfoFromFiles[{i}]")
        for field in ("builtDate", "releaseDate", "validUntilDate"):
            if field in package:
                self.matches(package[field], DATE, f"{where}.{field}", "a UTC time")
        if "primaryPackagePurpose" in package and package["primaryPackagePurpose"] not in PURPOSES:
            self.fault(f"{where}.primaryPackagePurpose",
                       f"{package['primaryPackagePurpose']!r} is no purpose of SPDX 2.3")
        for i, checksum in enumerate(package.get("checksums") or []):
            if not isinstance(checksum, dict):
                continue
            algorithm, value = checksum.get("algorithm"), checksum.get("checksumValue")
            if algorithm not in ALGORITHMS:
                self.fault(f"{where}.checksums[{i}]", f"{algorithm!r} is no algorithm of SPDX 2.3")
            elif isinstance(value, str):
                length = ALGORITHMS[algorithm]
                if not re.match(r"^[0-9a-f]+$", value) or (length and len(value) != length):
                    self.fault(f"{where}.checksums[{i}]",
                               f"not {length} lower-case hexadecimal digits of {algorithm}")
        for i, ref in enumerate(package.get("externalRefs") or []):
            if isinstance(ref, dict):
                self.external_ref(ref, f"{where}.externalRefs[{i}]")

    def external_ref(self, ref, where):
        category, kind, locator = (ref.get("referenceCategory"), ref.get("referenceType"),
                                   ref.get("referenceLocator"))
        if category not in CATEGORIES:
            self.fault(where, f"{category!r} is no reference category of SPDX 2.3")
            return
        if CATEGORIES[category] is not None and kind not in CATEGORIES[category]:
            self.fault(where, f"{kind!r} is no reference type of {category}")
        if not isinstance(locator, str) or not locator or re.search(r"\s", locator):
            self.fault(where, "a locator must be a string without spaces")
            return
        if kind == "purl":
            # pkg:type/namespace/name@version?qualifiers#subpath, type lower case.
            self.matches(locator, r"^pkg:[a-z.+\-][a-z0-9.+\-]*/[^@?#]+(@[^?#]+)?(\?[^#]+)?(#.+)?$",
                         where, "a package URL")
            for qualifier in (locator.split("?", 1)[1].split("#")[0].split("&")
                              if "?" in locator else []):
                self.matches(qualifier, r"^[a-z][a-z0-9.\-_]*=[^=]+$", where,
                             "a package URL's key=value qualifier")
        elif kind == "cpe23Type":
            self.matches(locator, r"^cpe:2\.3:[aho*\-](:(\\.|[^:\\])+){10}$", where,
                         "a CPE 2.3 formatted string of 13 parts")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            document = json.load(f)
    except (OSError, ValueError) as error:
        print(f"{sys.argv[1]}: not JSON: {error}")
        return 1
    checker = Checker()
    checker.check(document)
    for fault in checker.faults:
        print(f"{sys.argv[1]}: {fault}")
    return 1 if checker.faults else 0


if __name__ == "__main__":
    sys.exit(main())
