"""elf_image.py - reads a runtime's ELF headers and plans the archive's segment.

The installer writer turns a runtime (the installer program, linked once,
without an archive) into an installer by appending the archive to a copy of
it. The runtime was linked with a reserved loadable read-only segment after
all other data (section ".zuv_payload", one byte; embed/payload.ld) and
with its payload record in the section ".zuv_record". This module finds both
through the section headers (a stripped program keeps them) and works out
the headers of the installer: the reserved segment and its section point at
the archive, which starts on the first offset past the runtime's bytes that
is congruent with the segment's address modulo its alignment (the kernel
maps file pages at addresses of the same page offset). Only 64-bit
little-endian x86-64 programs are runtimes.

Raises NotARuntime with the reason when a file is no runtime.
"""
import struct

PAYLOAD_SECTION = b".zuv_payload"
RECORD_SECTION = b".zuv_record"
PAGE = 4096
# The size of the reserved section in a runtime (installer/payload_record.cpp);
# no archive is that small.
RESERVED = 1

EHDR = struct.Struct("<16sHHIQQQIHHHHHH")
PHDR = struct.Struct("<IIQQQQQQ")
SHDR = struct.Struct("<IIQQQQIIQQ")
PT_LOAD = 1
PF_X, PF_W, PF_R = 1, 2, 4
SHT_PROGBITS = 1
SHT_NOBITS = 8
EM_X86_64 = 62
ET_EXEC, ET_DYN = 2, 3


class NotARuntime(Exception):
    pass


class Segment:
    """One program header and its index in the table."""

    def __init__(self, index, raw):
        self.index = index
        (self.type, self.flags, self.offset, self.vaddr, self.paddr, self.filesz, self.memsz,
         self.align) = PHDR.unpack(raw)

    def pack(self):
        return PHDR.pack(self.type, self.flags, self.offset, self.vaddr, self.paddr, self.filesz,
                         self.memsz, self.align)


class Section:
    """One section header, its index and its name."""

    def __init__(self, index, raw):
        self.index = index
        self.name = b""
        (self.name_offset, self.type, self.flags, self.addr, self.offset, self.size, self.link,
         self.info, self.addralign, self.entsize) = SHDR.unpack(raw)

    def pack(self):
        return SHDR.pack(self.name_offset, self.type, self.flags, self.addr, self.offset, self.size,
                         self.link, self.info, self.addralign, self.entsize)


def read_at(f, offset, size, what):
    f.seek(offset)
    data = f.read(size)
    if len(data) != size:
        raise NotARuntime("it ends inside its %s" % what)
    return data


class Image:
    """The headers of a runtime file, read from the open binary file `f`."""

    def __init__(self, f):
        f.seek(0, 2)
        self.file_size = f.tell()
        header = read_at(f, 0, EHDR.size, "ELF header") if self.file_size >= EHDR.size else b""
        if header[:4] != b"\x7fELF":
            raise NotARuntime("it is not an ELF file")
        ident = header[:16]
        if ident[4] != 2 or ident[5] != 1:
            raise NotARuntime("it is not a 64-bit little-endian ELF program")
        (_, self.type, machine, _, _, self.phoff, self.shoff, _, _, phentsize, phnum, shentsize, shnum,
         shstrndx) = EHDR.unpack(header)
        if machine != EM_X86_64 or self.type not in (ET_EXEC, ET_DYN):
            raise NotARuntime("it is not an x86-64 program")
        if phentsize != PHDR.size or shentsize != SHDR.size or shnum == 0 or shstrndx >= shnum:
            raise NotARuntime("its program or section header table is not of the usual form")
        table = read_at(f, self.phoff, phnum * PHDR.size, "program header table")
        self.segments = [Segment(i, table[i * PHDR.size:(i + 1) * PHDR.size]) for i in range(phnum)]
        table = read_at(f, self.shoff, shnum * SHDR.size, "section header table")
        self.sections = [Section(i, table[i * SHDR.size:(i + 1) * SHDR.size]) for i in range(shnum)]
        names = self.sections[shstrndx]
        strings = read_at(f, names.offset, names.size, "section names")
        for s in self.sections:
            s.name = strings[s.name_offset:strings.find(b"\0", s.name_offset)]

    def section(self, name):
        found = [s for s in self.sections if s.name == name]
        if len(found) != 1:
            raise NotARuntime("it has %s section %s" % ("no" if not found else "more than one",
                                                        name.decode()))
        return found[0]

    def payload_segment(self):
        """The reserved segment of the archive: the loadable segment of the
        section ".zuv_payload", read-only, above every other one."""
        section = self.section(PAYLOAD_SECTION)
        loads = [p for p in self.segments if p.type == PT_LOAD]
        mine = [p for p in loads if p.vaddr == section.addr]
        if len(mine) != 1 or section.type != SHT_PROGBITS:
            raise NotARuntime("its section %s has no loadable segment of its own" % PAYLOAD_SECTION.decode())
        segment = mine[0]
        if segment.flags != PF_R:
            raise NotARuntime("the segment of %s is not read-only" % PAYLOAD_SECTION.decode())
        if any(p.vaddr + p.memsz > segment.vaddr for p in loads if p is not segment):
            raise NotARuntime("the segment of %s is not above all others" % PAYLOAD_SECTION.decode())
        if segment.filesz != RESERVED or section.size != RESERVED:
            raise NotARuntime("its segment %s holds more than the reserved place: "
                              "it is an installer already" % PAYLOAD_SECTION.decode())
        return segment

    def record_offset(self, size):
        """The file offset of the payload record, and its address."""
        section = self.section(RECORD_SECTION)
        if section.type != SHT_PROGBITS or section.size != size:
            raise NotARuntime("its section %s is not a record of %d bytes" % (RECORD_SECTION.decode(), size))
        if section.offset + size > self.file_size:
            raise NotARuntime("it ends inside its section %s" % RECORD_SECTION.decode())
        return section.offset, section.addr


def archive_offset(file_size, vaddr, align):
    """The first file offset at or after `file_size` that is congruent with
    `vaddr` modulo `align` (at least a page)."""
    align = max(align, PAGE)
    return file_size + (vaddr - file_size) % align


def place_archive(image, archive_size):
    """Returns (archive offset, {file offset: new header bytes}): the reserved
    segment and section of a copy of `image` moved onto the archive that is
    appended at that offset."""
    if archive_size <= 0:
        raise ValueError("the archive is empty")
    segment = image.payload_segment()
    section = image.section(PAYLOAD_SECTION)
    offset = archive_offset(image.file_size, segment.vaddr, segment.align)
    segment.offset, segment.filesz, segment.memsz = offset, archive_size, archive_size
    section.offset, section.size = offset, archive_size
    return offset, {image.phoff + segment.index * PHDR.size: segment.pack(),
                    image.shoff + section.index * SHDR.size: section.pack()}
