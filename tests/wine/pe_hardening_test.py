#!/usr/bin/python3
"""pe_hardening_test.py PROGRAM...: each Windows program's PE headers allow address space
randomisation (with its relocations kept, without which Windows cannot move it), high-entropy on
64 bits, and forbid execution from data pages."""
import sys

import pefile

FLAGS = [
    ("IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE", "address space randomisation (ASLR)"),
    ("IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA", "high-entropy ASLR"),
    ("IMAGE_DLLCHARACTERISTICS_NX_COMPAT", "data execution prevention (DEP)"),
]


def faults(path):
    """What the program at path lacks, one text each."""
    pe = pefile.PE(path, fast_load=True)
    found = []
    if pe.OPTIONAL_HEADER.Magic != pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS:
        found.append("not a 64-bit program, so no high-entropy ASLR")
    for flag, meaning in FLAGS:
        if not pe.OPTIONAL_HEADER.DllCharacteristics & pefile.DLL_CHARACTERISTICS[flag]:
            found.append(f"no {meaning}: {flag} is not set")
    if pe.FILE_HEADER.Characteristics & pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_RELOCS_STRIPPED"]:
        found.append("its relocations are stripped, so Windows cannot move it")
    relocations = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
    if relocations.Size == 0:
        found.append("it has no relocation table, so Windows cannot move it")
    return found


def main():
    if len(sys.argv) < 2:
        print("usage: pe_hardening_test.py PROGRAM...", file=sys.stderr)
        return 2
    failed = False
    for path in sys.argv[1:]:
        found = faults(path)
        for fault in found:
            print(f"FAIL {path}: {fault}")
        if not found:
            print(f"{path}: ASLR, high-entropy ASLR and DEP")
        failed = failed or bool(found)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
