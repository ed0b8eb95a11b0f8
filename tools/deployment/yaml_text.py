"""A small YAML writer for the manifests and the playbook: mappings keep
their order, every text is a double-quoted scalar, so no value can turn into
a number, a date or a boolean."""


def _printable(character):
    """Characters YAML takes as they are inside double quotes: its printable
    ones, less the line breaks it would fold and the byte order mark."""
    code = ord(character)
    return (0x20 <= code <= 0x7E or 0xA0 <= code <= 0xD7FF or 0xE000 <= code <= 0xFFFD and code != 0xFEFF
            or code >= 0x10000)


def _escaped(character):
    if character in '"\\':
        return "\\" + character
    if _printable(character):
        return character
    code = ord(character)
    return f"\\x{code:02X}" if code < 0x100 else f"\\u{code:04X}"


def scalar(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    return '"' + "".join(_escaped(character) for character in value) + '"'


def lines(value, indent=0):
    """The YAML lines of a mapping or a list of mappings and scalars."""
    pad = " " * indent
    result = []
    if isinstance(value, dict):
        for key, item in value.items():
            if isinstance(item, (dict, list)) and item:
                result.append(f"{pad}{key}:")
                result.extend(lines(item, indent + 2))
            elif isinstance(item, (dict, list)):
                result.append(f"{pad}{key}: {'{}' if isinstance(item, dict) else '[]'}")
            else:
                result.append(f"{pad}{key}: {scalar(item)}")
    else:
        for item in value:
            if isinstance(item, dict):
                nested = lines(item, indent + 2)
                result.append(f"{pad}- {nested[0].lstrip()}")
                result.extend(nested[1:])
            else:
                result.append(f"{pad}- {scalar(item)}")
    return result


def document(mapping, comments=()):
    """A whole file: comment lines first, then the mapping."""
    return "".join(f"# {comment}\n" for comment in comments) + "\n".join(lines(mapping)) + "\n"
