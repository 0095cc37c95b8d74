#!/usr/bin/env python3
"""Writes codec/cp932_table.inc from the system iconv "CP932" table (glibc).

Run once by hand when the table is to be regenerated; its output is committed:

    python3 codec/generate_table.py codec/cp932_table.inc

Every single byte and every lead/trail pair is decoded by iconv on its own. A Unicode character
that several pairs decode to is encoded back by iconv, and the pair that comes back is the
canonical one; the other pairs are listed as shared and decode to reserved code points in our
codec. The script checks the facts the C++ code relies on and stops on any surprise.
"""

import ctypes
import ctypes.util
import errno
import sys

LEAD_BYTES = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAIL_BYTES = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))

# Markers for single bytes outside Unicode's range, so they can never be mistaken for a character.
LEAD_BYTE_MARK = 0x110000
NO_CHARACTER_MARK = 0x110001


class Iconv:
    """One iconv conversion, called on one short input at a time."""

    _libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
    _libc.iconv_open.restype = ctypes.c_void_p
    _libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    _libc.iconv.restype = ctypes.c_size_t
    _libc.iconv.argtypes = [
        ctypes.c_void_p,
        ctypes.POINTER(ctypes.c_char_p),
        ctypes.POINTER(ctypes.c_size_t),
        ctypes.POINTER(ctypes.c_char_p),
        ctypes.POINTER(ctypes.c_size_t),
    ]
    _FAILED = ctypes.c_size_t(-1).value

    def __init__(self, to_code, from_code):
        self._cd = self._libc.iconv_open(to_code.encode(), from_code.encode())
        if self._cd == ctypes.c_void_p(-1).value:
            sys.exit(f"iconv cannot convert {from_code} to {to_code}")

    def convert(self, data):
        """Returns (output bytes, 0) or (None, errno) when iconv refuses the whole input."""
        self._libc.iconv(self._cd, None, None, None, None)
        in_buffer = ctypes.create_string_buffer(data, len(data))
        out_buffer = ctypes.create_string_buffer(64)
        in_pointer = ctypes.c_char_p(ctypes.addressof(in_buffer))
        in_left = ctypes.c_size_t(len(data))
        out_pointer = ctypes.c_char_p(ctypes.addressof(out_buffer))
        out_left = ctypes.c_size_t(64)
        ctypes.set_errno(0)
        result = self._libc.iconv(self._cd, ctypes.byref(in_pointer), ctypes.byref(in_left),
                                  ctypes.byref(out_pointer), ctypes.byref(out_left))
        if result == self._FAILED:
            return None, ctypes.get_errno()
        if in_left.value != 0:
            return None, errno.EINVAL
        self._libc.iconv(self._cd, None, None, ctypes.byref(out_pointer), ctypes.byref(out_left))
        return out_buffer.raw[:64 - out_left.value], 0


DECODER = Iconv("UTF-32LE", "CP932")
ENCODER = Iconv("CP932", "UTF-32LE")


def decode(data):
    """Returns the one code point data decodes to, or None, and iconv's errno."""
    output, error = DECODER.convert(data)
    if output is None:
        return None, error
    if len(output) != 4:
        sys.exit(f"{data.hex()} decodes to {len(output) // 4} code points")
    return int.from_bytes(output, "little"), 0


def encode(code_point):
    output, _ = ENCODER.convert(code_point.to_bytes(4, "little"))
    return output


def single_bytes():
    table = []
    for byte in range(256):
        character, error = decode(bytes([byte]))
        if character is not None:
            if encode(character) != bytes([byte]):
                sys.exit(f"single byte {byte:02X} does not encode back to itself")
            table.append(character)
        elif error == errno.EINVAL:  # incomplete input: a lead byte waiting for its trail
            table.append(LEAD_BYTE_MARK)
        else:
            table.append(NO_CHARACTER_MARK)
    leads = [byte for byte in range(256) if table[byte] == LEAD_BYTE_MARK]
    if leads != LEAD_BYTES:
        sys.exit(f"unexpected lead bytes {leads}")
    return table


def pairs():
    """Returns {pair: canonical character or 0} and [(shared pair, its character)]."""
    canonical = {}
    shared = []
    for lead in LEAD_BYTES:
        for trail in range(256):
            pair = bytes([lead, trail])
            character, _ = decode(pair)
            if trail not in TRAIL_BYTES:
                if character is not None:
                    sys.exit(f"pair {pair.hex()} with an invalid trail byte decodes")
                continue
            if character is None:
                canonical[pair] = 0
                continue
            if character > 0xFFFF or character < 0x80:
                sys.exit(f"pair {pair.hex()} decodes to U+{character:04X}")
            back = encode(character)
            if back == pair:
                canonical[pair] = character
            else:
                if back is None or decode(back)[0] != character:
                    sys.exit(f"U+{character:04X} of {pair.hex()} has no canonical pair")
                canonical[pair] = 0
                shared.append((pair, character))
    return canonical, shared


def format_rows(values, per_line, indent="    "):
    lines = []
    for start in range(0, len(values), per_line):
        lines.append(indent + ", ".join(values[start:start + per_line]) + ",")
    return "\n".join(lines)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: generate_table.py OUTPUT")
    singles = single_bytes()
    canonical, shared = pairs()
    pair_count = len(LEAD_BYTES) * len(TRAIL_BYTES)
    assert len(canonical) == pair_count

    out = []
    out.append("// Code page 932 tables, generated by codec/generate_table.py from the system iconv")
    out.append('// "CP932" table. Do not edit: run the script again.')
    out.append("//")
    out.append(f"// {sum(1 for c in singles if c < LEAD_BYTE_MARK)} single-byte characters, "
               f"{sum(1 for c in canonical.values() if c)} canonical pairs, "
               f"{len(shared)} shared pairs, "
               f"{sum(1 for p, c in canonical.items() if not c) - len(shared)} pairs without "
               f"a character.")
    out.append("")
    out.append("// The character of each single byte, or kLeadByteMark / kNoCharacterMark.")
    out.append("inline constexpr char32_t kSingleByteChar[256] = {")
    out.append(format_rows([f"0x{c:06X}" for c in singles], 8))
    out.append("};")
    out.append("")
    out.append("// The canonical character of each pair, by lead row and trail column (see")
    out.append("// kLeadRow and kTrailColumn); 0 where the pair has no character of its own.")
    out.append(f"inline constexpr char16_t kPairChar[{len(LEAD_BYTES)}][{len(TRAIL_BYTES)}] = {{")
    for lead in LEAD_BYTES:
        row = [f"0x{canonical[bytes([lead, trail])]:04X}" for trail in TRAIL_BYTES]
        out.append(f"    {{  // lead 0x{lead:02X}")
        out.append(format_rows(row, 10, "        "))
        out.append("    },")
    out.append("};")
    out.append("")
    out.append("// Pairs that decode, in the usual table, to the character of another (canonical) pair,")
    out.append("// in byte order, with that character.")
    out.append("inline constexpr SharedPair kSharedPairs[] = {")
    entries = [f"{{0x{pair.hex().upper()}, 0x{character:04X}}}" for pair, character in shared]
    out.append(format_rows(entries, 5))
    out.append("};")
    out.append("")

    with open(sys.argv[1], "w", encoding="ascii") as output:
        output.write("\n".join(out))


if __name__ == "__main__":
    main()
