#!/usr/bin/env python3
"""Reads the headers of Windows programs and DLLs (PE files) for the Windows build's tests:
   pe.py FILE...
prints for each file one JSON line: {"file", "machine", "subsystem", "imports", "signed"}, where
machine and subsystem are the header's numbers (0x8664 is x86-64; subsystem 2 is a GUI program, 3 a
console one), imports the DLLs named in its import table, and signed whether it carries a
certificate table (Authenticode)."""
import json
import struct
import sys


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
    _, certificate_size = struct.unpack_from('<II', data, directories + 4 * 8)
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
    return {'file': path, 'machine': machine, 'subsystem': subsystem, 'imports': imports,
            'signed': certificate_size > 0}


for path in sys.argv[1:]:
    print(json.dumps(read_pe(path)))
