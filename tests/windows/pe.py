#!/usr/bin/env python3
"""Reads the headers of Windows programs and DLLs (PE files) for the Windows build's tests:
   pe.py FILE...
prints for each file one JSON line: {"file", "machine", "subsystem", "imports", "signed",
"signed_at", "time_stamp", "version", "manifest"}, where machine and subsystem are the header's numbers (0x8664 is x86-64;
subsystem 2 is a GUI program, 3 a console one), imports the DLLs named in its import table, signed
whether it carries a certificate table (Authenticode), signed_at the signing time that its
signature claims, in seconds since 1970, time_stamp the RFC 3161 time-stamp token that a
time-stamping authority countersigned it with (DER, in base64), version the file version of its version
resource ("3.0.0.0", as Explorer's Details tab shows it) and manifest the text of its embedded
manifest, each null where the file has none."""
import base64
import datetime
import json
import struct
import sys

# The signingTime attribute's object identifier (1.2.840.113549.1.9.5), DER-encoded: a SET holding
# one UTCTime, YYMMDDHHMMSSZ, follows it.
SIGNING_TIME = bytes.fromhex('06092a864886f70d010905')
# Authenticode's attribute for an RFC 3161 time stamp (1.3.6.1.4.1.311.3.3.1), DER-encoded: a SET
# holding the token follows it.
TIME_STAMP = bytes.fromhex('060a2b060104018237030301')


def der_value(data, at):
    """Where the value of the DER element at AT begins and ends."""
    length = data[at + 1]
    start = at + 2
    if length & 0x80:
        start += length & 0x7F
        length = int.from_bytes(data[at + 2:start], 'big')
    return start, start + length


def read_pe(path):
    data = open(path, 'rb').read()
    if data[:2] != b'MZ':
        raise ValueError(f'{path}: no MZ header')
    header = struct.unpack_from('<I', data, 0x3C)[0]
    if data[header:header + 4] != b'PE\0\0':
        raise ValueError(f'{path}: no PE signature')
    machine, sections, _, _, _, optional_size, _ = struct.unpack_from('<HHIIIHH', data, header + 4)
    optional = header + 24
    magic = struct.unpack_from('<H', data, optional)[0]
    if magic != 0x20B:
        raise ValueError(f'{path}: not a 64-bit (PE32+) file')
    subsystem = struct.unpack_from('<H', data, optional + 68)[0]
    directories = optional + 112
    import_rva, _ = struct.unpack_from('<II', data, directories + 8)
    resource_rva, _ = struct.unpack_from('<II', data, directories + 2 * 8)
    certificate_offset, certificate_size = struct.unpack_from('<II', data, directories + 4 * 8)
    table = optional + optional_size
    section_list = [struct.unpack_from('<IIII', data, table + 40 * i + 8) for i in range(sections)]

    def offset(rva):  # where a relative virtual address lies in the file
        for size, address, raw_size, raw_offset in section_list:
            if address <= rva < address + max(size, raw_size):
                return rva - address + raw_offset
        raise ValueError(f'{path}: address {rva:#x} lies in no section')

    imports = []
    if import_rva:
        entry = offset(import_rva)
        while True:
            name_rva = struct.unpack_from('<I', data, entry + 12)[0]
            if name_rva == 0:
                break
            start = offset(name_rva)
            imports.append(data[start:data.index(b'\0', start)].decode('ascii'))
            entry += 20
    def resource(kind):  # the bytes of the first resource of a type, or None
        if not resource_rva:
            return None
        base = offset(resource_rva)
        entry_offset = 0
        for level in range(3):  # type, name, language: the first of each, the type's by its id
            named, numbered = struct.unpack_from('<HH', data, base + entry_offset + 12)
            entries = [struct.unpack_from('<II', data, base + entry_offset + 16 + 8 * i)
                       for i in range(named + numbered)]
            if level == 0:
                entries = [entry for entry in entries if entry[0] == kind]
            if not entries:
                return None
            entry_offset = entries[0][1] & 0x7FFFFFFF
        data_rva, size = struct.unpack_from('<II', data, base + entry_offset)
        return data[offset(data_rva):offset(data_rva) + size]

    version = None
    info = resource(16)  # RT_VERSION: VS_FIXEDFILEINFO begins with its signature
    if info and b'\xbd\x04\xef\xfe' in info:
        fixed = info.index(b'\xbd\x04\xef\xfe')
        high, low = struct.unpack_from('<II', info, fixed + 8)
        version = f'{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}'
    signed_at = None
    signature = data[certificate_offset:certificate_offset + certificate_size]
    if SIGNING_TIME in signature:
        at = signature.index(SIGNING_TIME) + len(SIGNING_TIME)
        if signature[at] == 0x31 and signature[at + 2:at + 4] == b'\x17\x0d':
            text = signature[at + 4:at + 17].decode('ascii')
            moment = datetime.datetime.strptime(text, '%y%m%d%H%M%SZ')
            signed_at = int(moment.replace(tzinfo=datetime.timezone.utc).timestamp())
    time_stamp = None
    if TIME_STAMP in signature:
        at = signature.index(TIME_STAMP) + len(TIME_STAMP)
        if signature[at] == 0x31:
            token_at = der_value(signature, at)[0]
            token = signature[token_at:der_value(signature, token_at)[1]]
            time_stamp = base64.b64encode(token).decode('ascii')
    manifest = resource(24)  # RT_MANIFEST
    return {'file': path, 'machine': machine, 'subsystem': subsystem, 'imports': imports,
            'signed': certificate_size > 0, 'signed_at': signed_at,
            'time_stamp': time_stamp, 'version': version,
            'manifest': manifest.decode('utf-8') if manifest else None}


for path in sys.argv[1:]:
    print(json.dumps(read_pe(path)))
