"""A small YAML writer for the manifests and the playbook: mappings keep
their order, every text is a double-quoted scalar (JSON's string syntax is
valid YAML), so no value can turn into a number, a date or a boolean."""

import json


def scalar(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    return json.dumps(value, ensure_ascii=False)


def lines(value, indent=0):
    """The YAML lines of a mapping or a list of mappings and scalars."""
    pad = " " * indent
    result = []
    if isinstance(value, dict):
        for key, item in value.items():
            if isinstance(item, (dict, list)) and item:
                result.append(f"{pad}{key}:")
                result.extend(lines(item, indent + 2))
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
