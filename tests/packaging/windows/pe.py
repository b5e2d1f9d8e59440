#!/usr/bin/python3
"""Reads Windows programs and DLLs (PE files) for the Windows build's tests, with Debian's pefile
and asn1crypto:
   pe.py FILE...
prints for each file one JSON line: {"file", "machine", "subsystem", "imports", "signed",
"signed_at", "time_stamp", "version", "manifest"}, where machine and subsystem are the header's
numbers (0x8664 is x86-64; subsystem 2 is a GUI program, 3 a console one), imports the DLLs named
in its import table, signed whether it carries a certificate table (Authenticode), signed_at the
signing time that its signature claims, in seconds since 1970, time_stamp the RFC 3161 time-stamp
token that a time-stamping authority countersigned it with (DER, in base64), version the file
version of its version resource ("3.0.0.0", as Explorer's Details tab shows it) and manifest the
text of its embedded manifest, each null where the file has none."""
import base64
import json
import sys

import pefile
from asn1crypto import cms

# Authenticode's unsigned attribute for an RFC 3161 time stamp.
TIME_STAMP = "1.3.6.1.4.1.311.3.3.1"


def resource(pe, kind):
    """The bytes of the first resource of a type (its first name, its first language), or None."""
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return None
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == kind:
            data = entry.directory.entries[0].directory.entries[0].data.struct
            return pe.get_data(data.OffsetToData, data.Size)
    return None


def signature(pe):
    """The signer of the Authenticode signature, or None."""
    directory = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]]
    if directory.Size == 0:
        return None
    # WIN_CERTIFICATE: length, revision and type, then the PKCS #7 signed data.
    blob = pe.__data__[directory.VirtualAddress + 8:directory.VirtualAddress + directory.Size]
    return cms.ContentInfo.load(blob, strict=False)["content"]["signer_infos"][0]


def read_pe(path):
    pe = pefile.PE(path)
    if pe.OPTIONAL_HEADER.Magic != pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS:
        raise ValueError(f"{path}: not a 64-bit (PE32+) file")
    imports = [entry.dll.decode("ascii") for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])]
    version = None
    for info in getattr(pe, "VS_FIXEDFILEINFO", []):
        high, low = info.FileVersionMS, info.FileVersionLS
        version = f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}"
    signer = signature(pe)
    signed_at = time_stamp = None
    if signer is not None:
        for attribute in signer["signed_attrs"]:
            if attribute["type"].native == "signing_time":
                signed_at = int(attribute["values"][0].native.timestamp())
        for attribute in signer["unsigned_attrs"] or []:
            if attribute["type"].dotted == TIME_STAMP:
                time_stamp = base64.b64encode(attribute["values"][0].dump()).decode("ascii")
    manifest = resource(pe, pefile.RESOURCE_TYPE["RT_MANIFEST"])
    return {"file": path, "machine": pe.FILE_HEADER.Machine, "subsystem": pe.OPTIONAL_HEADER.Subsystem,
            "imports": imports, "signed": signer is not None, "signed_at": signed_at,
            "time_stamp": time_stamp, "version": version,
            "manifest": manifest.decode("utf-8") if manifest else None}


for path in sys.argv[1:]:
    print(json.dumps(read_pe(path)))
