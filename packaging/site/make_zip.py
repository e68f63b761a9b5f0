# Writes a zip of the given files, in the order given, with one time stamp and mode for all and
# no extra fields: the same bytes on every build. Usage: make_zip.py <zip> <file>...
import sys
import zipfile

STAMP = (1985, 10, 26, 8, 15, 0)


def main(archive, names):
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as out:
        for name in names:
            entry = zipfile.ZipInfo(name, STAMP)
            entry.external_attr = 0o100644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(name, "rb") as source:
                out.writestr(entry, source.read(), compresslevel=9)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
