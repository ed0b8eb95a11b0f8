"""Reads what the tests, the benchmark and the signing check need from a PE file
(an .exe or .dll): header fields, sections, data directories, resources and the
version resource. Standard library only.

    image = PeImage(path)
    image.sections, image.resources(), image.version_info()
"""

import struct

RESOURCE_TYPES = {1: "cursor", 2: "bitmap", 3: "icon", 4: "menu", 5: "dialog", 6: "string table",
                  12: "cursor group", 14: "icon group", 16: "version", 24: "manifest"}
IMPORT_DIRECTORY = 1
RESOURCE_DIRECTORY = 2
SECURITY_DIRECTORY = 4


class Section:
    def __init__(self, name, virtual_size, virtual_address, raw_size, raw_offset):
        self.name = name
        self.virtual_size = virtual_size
        self.virtual_address = virtual_address
        self.raw_size = raw_size
        self.raw_offset = raw_offset


class Resource:
    def __init__(self, type_id, name, language, data_rva, size, timestamps):
        self.type_id = type_id
        self.name = name
        self.language = language
        self.data_rva = data_rva
        self.size = size
        self.timestamps = timestamps

    @property
    def type_name(self):
        return RESOURCE_TYPES.get(self.type_id, str(self.type_id))


class PeImage:
    def __init__(self, path=None, data=None):
        if data is None:
            with open(path, "rb") as file:
                data = file.read()
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError(f"{path}: not a PE file")
        header = struct.unpack_from("<I", data, 0x3C)[0]
        if data[header:header + 4] != b"PE\0\0":
            raise ValueError(f"{path}: not a PE file")
        coff = header + 4
        (self.machine, section_count, self.timestamp, symbols, symbol_count, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, coff)
        optional = coff + 20
        magic = struct.unpack_from("<H", data, optional)[0]
        self.is_64bit = magic == 0x20B
        # IMAGE_DLLCHARACTERISTICS_*: the same place in 32- and 64-bit headers.
        self.dll_characteristics = struct.unpack_from("<H", data, optional + 70)[0]
        self.checksum_offset = optional + 64
        self.checksum = struct.unpack_from("<I", data, self.checksum_offset)[0]
        directories = optional + (112 if self.is_64bit else 96)
        count = struct.unpack_from("<I", data, directories - 4)[0]
        self.directory_offsets = [directories + 8 * i for i in range(count)]
        self.directories = [struct.unpack_from("<II", data, offset) for offset in self.directory_offsets]
        self.sections = []
        table = optional + optional_size
        for i in range(section_count):
            name, vsize, vaddr, raw_size, raw_offset = struct.unpack_from("<8sIIII", data, table + 40 * i)
            name = name.rstrip(b"\0").decode("ascii", "replace")
            if name.startswith("/") and name[1:].isdigit() and symbols:
                # A long name, kept in the string table after the symbols.
                start = symbols + 18 * symbol_count + int(name[1:])
                name = data[start:data.index(b"\0", start)].decode("ascii", "replace")
            self.sections.append(Section(name, vsize, vaddr, raw_size, raw_offset))
        self.headers_size = struct.unpack_from("<I", data, optional + 60)[0]

    def computed_checksum(self):
        """The checksum the header should hold: the file summed as 16-bit words
        with end-around carry, the checksum field itself left out, plus the
        file's length."""
        data = self.data + b"\0" * (len(self.data) % 2)
        words = struct.unpack_from(f"<{len(data) // 2}H", data)
        skipped = self.checksum_offset // 2
        total = sum(words) - words[skipped] - words[skipped + 1]
        while total >> 16:
            total = (total & 0xFFFF) + (total >> 16)
        return total + len(self.data)

    def offset_of(self, rva):
        for section in self.sections:
            if section.virtual_address <= rva < section.virtual_address + max(section.raw_size,
                                                                              section.virtual_size):
                return rva - section.virtual_address + section.raw_offset
        raise ValueError(f"RVA {rva:#x} lies in no section")

    # Imports

    def import_bytes(self):
        """The bytes of the import tables, wherever the linker put them (GNU ld
        in a section .idata of their own, lld in .rdata): the descriptors, for
        each DLL its name, its lookup and its address table, and the names of
        the functions imported by name."""
        rva, size = self.directories[IMPORT_DIRECTORY] if len(self.directories) > IMPORT_DIRECTORY else (0, 0)
        if not size:
            return 0
        entry_size = 8 if self.is_64bit else 4
        by_ordinal = 1 << (63 if self.is_64bit else 31)
        total, at, names = 0, self.offset_of(rva), set()
        while True:
            lookup, _, _, name_rva, address = struct.unpack_from("<IIIII", self.data, at)
            total += 20
            if not (lookup or name_rva or address):
                return total
            dll_name = self.offset_of(name_rva)
            total += self.data.index(b"\0", dll_name) - dll_name + 1
            entry = self.offset_of(lookup or address)
            while True:
                value = struct.unpack_from("<Q" if self.is_64bit else "<I", self.data, entry)[0]
                total += 2 * entry_size  # its lookup and its address entry
                entry += entry_size
                if not value:
                    break
                if not value & by_ordinal and value not in names:
                    names.add(value)
                    hint_name = self.offset_of(value & 0x7FFFFFFF)
                    length = 2 + self.data.index(b"\0", hint_name + 2) - hint_name - 1
                    total += length + length % 2
            at += 20

    # Resources

    def resources(self):
        """Every resource as (type, name, language, size), with the time stamps
        of the three directory levels above it."""
        rva, size = self.directories[RESOURCE_DIRECTORY]
        if not size:
            return []
        base = self.offset_of(rva)
        found = []

        def entries(offset):
            stamp = struct.unpack_from("<I", self.data, offset + 4)[0]
            named, numbered = struct.unpack_from("<HH", self.data, offset + 12)
            for i in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, offset + 16 + 8 * i)
                if key & 0x80000000:
                    at = base + (key & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", self.data, at)[0]
                    key = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                yield stamp, key, target

        for type_stamp, type_id, type_target in entries(base):
            for name_stamp, name, name_target in entries(base + (type_target & 0x7FFFFFFF)):
                for language_stamp, language, leaf in entries(base + (name_target & 0x7FFFFFFF)):
                    data_rva, data_size = struct.unpack_from("<II", self.data, base + leaf)
                    found.append(Resource(type_id, name, language, data_rva, data_size,
                                          (type_stamp, name_stamp, language_stamp)))
        return found

    def resource_bytes(self, resource):
        start = self.offset_of(resource.data_rva)
        return self.data[start:start + resource.size]

    def version_info(self):
        """The version resource: (language, fixed file version as four numbers,
        fixed product version, {block: {name: text}}, [(language, code page)])."""
        versions = [r for r in self.resources() if r.type_id == 16]
        if not versions:
            return None
        resource = versions[0]
        block = self.resource_bytes(resource)
        root = _read_version_node(block, 0)
        fixed = root["value"]
        signature, _, ms_file, ls_file, ms_product, ls_product = struct.unpack_from("<IIIIII", fixed)
        if signature != 0xFEEF04BD:
            raise ValueError("version resource without its fixed part")
        numbers = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        strings, translations = {}, []
        for child in root["children"]:
            if child["key"] == "StringFileInfo":
                for table in child["children"]:
                    strings[table["key"]] = {entry["key"]: entry["text"] for entry in table["children"]}
            elif child["key"] == "VarFileInfo":
                for var in child["children"]:
                    value = var["value"]
                    translations += [struct.unpack_from("<HH", value, i) for i in range(0, len(value), 4)]
        return {"language": resource.language, "file_version": numbers(ms_file, ls_file),
                "product_version": numbers(ms_product, ls_product), "strings": strings,
                "translations": translations}


def _align4(offset):
    return (offset + 3) & ~3


def _read_version_node(block, offset):
    length, value_length, is_text = struct.unpack_from("<HHH", block, offset)
    end = offset + length
    key_start = offset + 6
    key_end = key_start
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[key_start:key_end].decode("utf-16-le")
    value_start = _align4(key_end + 2)
    value_size = value_length * 2 if is_text else value_length
    value = block[value_start:value_start + value_size]
    node = {"key": key, "value": value, "children": [],
            "text": value.decode("utf-16-le").rstrip("\0") if is_text else None}
    child = _align4(value_start + value_size)
    while child < end:
        child_length = struct.unpack_from("<H", block, child)[0]
        if child_length == 0:
            break
        node["children"].append(_read_version_node(block, child))
        child = _align4(child + child_length)
    return node
