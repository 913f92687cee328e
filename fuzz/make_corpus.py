#!/usr/bin/env python3
"""Writes the seed inputs of every fuzz target into fuzz/corpus/<target>/.

The seeds are the kind of files the tests make at run time: a few well-formed records of each
format, a torn last record, and the text files as the tests write them. Run it again after a
record layout changes; the sound seeds need sox. Other files in the corpus folders (inputs that
once broke a decoder) are left as they are.
"""
import pathlib
import shutil
import struct
import subprocess
import tempfile

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"


def text(value, width):
    return value.encode("latin-1")[:width].ljust(width, b" ")


def i16(*values):
    return struct.pack("<%dh" % len(values), *values)


def i32(*values):
    return struct.pack("<%di" % len(values), *values)


def split(*files):
    """Files as FuzzedDataProvider's ConsumeRandomLengthString takes them, the last one whole."""
    out = b""
    for data in files[:-1]:
        out += data.replace(b"\\", b"\\\\") + b"\\ "
    return out + files[-1]


def music(status, title, artist, category, eom, recorded="261205", comp="Y"):
    record = (text(status, 1) + text("", 4) + text("", 2) + text(title, 30) + text(artist, 25)
              + text("Album", 25) + text(str(eom), 5) + text("12", 3) + text("", 6)
              + text(comp, 1) + text("C", 1) + text("Pop", 10) + text(category, 2)
              + text(str(eom), 5) + text(recorded, 6) + text("A", 1) + b"\0")
    assert len(record) == 128
    return record


def spot(status, name, eom, start="TFN", stop="TFN"):
    record = (text(status, 1) + text(name, 25) + text("JD", 3) + text("...thanks", 25)
              + text(str(eom), 5) + text(str(eom), 5) + text(start, 8) + text(stop, 8)
              + text("12/01/26", 8) + text("None", 4) + text("N", 1) + b" ")
    assert len(record) == 94
    return record


def rotation_name(in_use, name, check_dates=0, check_days=0):
    return i16(in_use) + i32(30) + text(name, 25) + i16(check_dates, check_days)


def rotation_entry(in_use, spot_number, plays, days=(1,) * 7):
    return i16(in_use, spot_number, plays, 0, *days)


def category(in_use, name):
    return i16(in_use, 1) + text(name, 12)


def contact(width, in_use, schedule, name, contact_text, start=28800, stop=61200):
    return (text(in_use, 1) + text(schedule, 1) + text(name, 16) + text(contact_text, width)
            + b"1010101" + i32(*[start] * 7) + i32(*[stop] * 7))


def parameters(values):
    records = [0] * 72
    for record, value in values.items():
        records[record - 1] = value
    return i32(*records)


PARAMETERS = parameters({1: 10, 2: 0, 3: 1, 4: 1, 5: 2, 6: 0, 7: 330, 8: 1, 15: 3600, 22: 7200,
                         29: 9001, 30: 5, 31: 9001, 36: 1, 37: 1, 38: 1, 41: 1, 42: 1, 43: 1,
                         50: 1, 57: 3600, 64: 7200, 72: 1})
MUSIC = (music("1", "Blue Moon", "Ella", "A", 185) + music("1", "Take Five", "Brubeck", "B", 324)
         + music("0", "Gone", "Nobody", "A", 90) + music("1", "Rain", "Ella", "AB", 200))
SPOTS = (spot("1", "Bakery", 30) + spot("1", "Garage", 60, "12/01/26", "12/31/26")
         + spot("2", "(No Name 003 ****)", 0) + spot("1", "Old", 15, "01-01-25", "02-01-25"))
NAMES = rotation_name(1, "Sweepers") + rotation_name(1, "Dated", 1, 1) + rotation_name(0, "")
ENTRIES = (rotation_entry(1, 1, 3) + rotation_entry(1, 2, 1, (0, 1, 0, 1, 0, 1, 0))
           + rotation_entry(0, 0, 0))
CATEGORIES = category(1, "Oldies") + category(1, "Jazz") + category(0, "")
LIST = i16(1, 1, 2) + i16(1, 2, 0) + i16(0, 0, 0)
HISTORY = b"261205140709" + b"\0" * 12 + b"261201080000"

SEEDS = {
    "alarm_log": {
        "day": b"10:00:00 Sensor Started\r\n10:00:12 Alarm                \r\n"
        b"10:00:12 Email--> sam@example.org\r\n10:00:20 Alarm End            \r\n",
        "torn": b"23:59:59 Audio device lost: Virtual Out 0\r\n00:0",
    },
    "parameters_file": {
        "full": PARAMETERS,
        "empty": b"",
        "torn": PARAMETERS[:-2],
        "extremes": parameters({1: 500, 7: -1, 29: 20000, 41: -5, 42: 99, 43: 7, 57: 90000}),
    },
    "music_catalogue": {"four": MUSIC, "torn": MUSIC[:200], "zero": b"\0" * 128},
    "spot_catalogue": {"four": SPOTS, "torn": SPOTS[:150], "zero": b"\0" * 94},
    "rotations": {
        "two": split(NAMES, SPOTS, ENTRIES),
        "blocked": split(rotation_name(1, "Blocked"), spot("0", "Gone", 10),
                         rotation_entry(1, 1, 0)),
        "empty": split(b"", b"", b""),
    },
    "program_list": {
        "two": split(CATEGORIES, LIST),
        "foreign": split(category(1, "X") * 60, i16(1, 53, 9) + i16(1, -1, 0) + i16(1, 0, 0)),
    },
    "contact_list": {
        "call_list": contact(24, "1", "2", "Sam", "555-0100,,11") + contact(24, "0", "1", "Old", "1")
        + b"\x00",
        "address_book": contact(39, "1", "1", "Sam", "sam@example.org")
        + contact(39, "1", "2", "Pat", "pat@example.org", 0, 86399) + b"\x01",
    },
    "fill_selection": {
        "breaks": split(PARAMETERS, SPOTS, MUSIC, LIST, LIST, HISTORY, NAMES, ENTRIES)
        + struct.pack("<?BI", False, 3, 13 * 60 + 30),
        "music": split(PARAMETERS, SPOTS, MUSIC, LIST, i16(1, 2, 0), HISTORY, NAMES, ENTRIES)
        + struct.pack("<?BI", True, 5, 36000),
    },
    "user_dat": {
        "plain": b"ops@example.com\r\nplain\r\n",
        "quoted": b"u\r\n\"se,cret\"\r\n",
        "comma": b"user,name\r\npass\r\n",
        "blank": b"  \"ops\" \r\n",
    },
    "smtp_dat": {
        "server": b"smtp://mail.example.com:587\r\n\r\n",
        "sender": b"\r\nalarm@example.com\r\n",
        "credentials": b"smtp://ops:hunter2@mail.example.com:587/\r\n",
        "foreign": b"file:///tmp/mail\r\na@example.com\r\n",
        "tls": b"smtps://[::1]:465\r\nstation@example.org\r\n",
    },
    "connection_dat": {
        "set": b" 3 \r\n19200\r\n 1 \r\n",
        "unset": b"-2 \r\n\r\n 0 \r\n",
        "word": b"COM3\r\n9600\r\n 1 \r\n",
        "short": b" 3 \r\n9600\r\n",
    },
    "hash_index": {
        "two": b"0123456789abcdef0123456789abcdef 7 1024\r\n"
        b"fedcba9876543210fedcba9876543210 12 88244\r\n",
        "odd": b"nohash\r\n0123456789abcdef0123456789abcdef -3 5\r\n\r\n",
    },
}

# sox arguments of the sound seeds: a hundredth of a second of a tone in each encoding.
SOUNDS = {
    "pcm16.wav": ["-r", "44100", "-c", "2", "-b", "16", "-e", "signed-integer"],
    "float96k.wav": ["-r", "96000", "-c", "2", "-b", "32", "-e", "floating-point"],
    "pcm24at48k.wav": ["-r", "48000", "-c", "2", "-b", "24", "-e", "signed-integer"],
    "u8mono22k.wav": ["-r", "22050", "-c", "1", "-b", "8", "-e", "unsigned-integer"],
    "alaw8k.wav": ["-r", "8000", "-c", "1", "-e", "a-law"],
    "ulaw8k.au": ["-r", "8000", "-c", "1", "-e", "mu-law"],
    "six.wav": ["-r", "44100", "-c", "6", "-b", "32", "-e", "signed-integer"],
}


def write_sounds(folder):
    with tempfile.TemporaryDirectory() as scratch:
        for name, options in SOUNDS.items():
            made = pathlib.Path(scratch) / name
            subprocess.run(["sox", "-R", "-D", "-n", *options, str(made), "synth", "0.01", "sine", "440"],
                           check=True)
            shutil.copy(made, folder / name)


def main():
    for target, seeds in SEEDS.items():
        folder = CORPUS / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)
    folder = CORPUS / "sound_file"
    folder.mkdir(parents=True, exist_ok=True)
    write_sounds(folder)


if __name__ == "__main__":
    main()
