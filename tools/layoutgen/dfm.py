"""The definition text form as the page loader reads it: objects, property lines, quoted
strings in windows-1250, CR LF line ends, two blanks per level."""


class Ident(str):
    """An identifier value: enumeration value, colour name, True/False, handler name."""


class Set(tuple):
    """A set of identifiers, written in square brackets."""


class Obj:
    def __init__(self, name, cls, props=None):
        self.name = name
        self.cls = cls
        self.props = list(props or [])
        self.children = []

    def add(self, child):
        self.children.append(child)
        return child


STRING_PIECE = 64


def _quote_piece(s):
    out = []
    quoted = False
    for ch in s:
        if ord(ch) < 32:
            if quoted:
                out.append("'")
                quoted = False
            out.append("#%d" % ord(ch))
        else:
            if not quoted:
                out.append("'")
                quoted = True
            out.append("''" if ch == "'" else ch)
    if quoted:
        out.append("'")
    return "".join(out) if out else "''"


def _value_lines(value, indent):
    """The value part of a property; long strings continue on further lines."""
    if isinstance(value, bool):
        return ["True" if value else "False"]
    if isinstance(value, int):
        return [str(value)]
    if isinstance(value, Set):
        return ["[" + ", ".join(value) + "]"]
    if isinstance(value, Ident):
        return [str(value)]
    if isinstance(value, str):
        if len(value) <= STRING_PIECE:
            return [_quote_piece(value)]
        pieces = [value[i:i + STRING_PIECE] for i in range(0, len(value), STRING_PIECE)]
        lines = [""]
        for i, p in enumerate(pieces):
            lines.append(indent + "  " + _quote_piece(p) + (" +" if i + 1 < len(pieces) else ""))
        return lines
    raise TypeError("unsupported value %r" % (value,))


def write(obj, level=0):
    ind = "  " * level
    lines = ["%sobject %s: %s" % (ind, obj.name, obj.cls)]
    for key, value in obj.props:
        vl = _value_lines(value, ind + "  ")
        lines.append("%s  %s = %s" % (ind, key, vl[0]))
        lines.extend(vl[1:])
    for child in obj.children:
        lines.extend(write(child, level + 1))
    lines.append(ind + "end")
    return lines


def to_bytes(obj):
    return ("\r\n".join(write(obj)) + "\r\n").encode("cp1250")
