#!/usr/bin/env bash
# Rebuilds the committed codec fixtures (see README.md). Needs python3,
# cjpeg (libjpeg-turbo-progs) and exiftool (libimage-exiftool-perl).
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stored picture, 48 x 32: a red block in the top-left corner, a blue
# bar along the bottom, white elsewhere. Upright (turned clockwise) the red
# block is top-right and the blue bar runs down the left side.
python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
w, h = 48, 32
rows = []
for y in range(h):
    for x in range(w):
        if x < 16 and y < 16:
            rows.append((220, 30, 30))
        elif y >= 24:
            rows.append((30, 30, 220))
        else:
            rows.append((255, 255, 255))
with open(f"{work}/picture.ppm", "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (w, h) + bytes(c for p in rows for c in p))
with open(f"{work}/thumb.ppm", "wb") as f:
    f.write(b"P6\n12 8\n255\n" + bytes([200, 100, 50] * 96))

# A minimal display profile (version 2): description, white point, copyright.
def tag_text(sig, text):
    if sig == b"desc":
        ascii = text.encode() + b"\0"
        return b"desc" + bytes(4) + struct.pack(">I", len(ascii)) + ascii + bytes(4 + 4 + 2 + 1 + 67)
    return b"text" + bytes(4) + text.encode() + b"\0"
def pad(b):
    return b + bytes(-len(b) % 4)
tags = [(b"desc", pad(tag_text(b"desc", "Verlome test profile"))),
        (b"wtpt", b"XYZ " + bytes(4) + struct.pack(">iii", 0xF6D6, 0x10000, 0xD32D)),
        (b"cprt", pad(tag_text(b"cprt", "No copyright, test data")))]
offset = 128 + 4 + 12 * len(tags)
table, data = b"", b""
for sig, body in tags:
    table += sig + struct.pack(">II", offset + len(data), len(body))
    data += body
size = offset + len(data)
# size, CMM, version, class, colour space, connection space, date, signature,
# platform, flags, maker, model, attributes, intent, illuminant, creator.
header = struct.pack(">I4sI4s4s4s6H4sII4sI", size, b"none", 0x02100000, b"mntr", b"RGB ", b"XYZ ",
                     2024, 1, 1, 0, 0, 0, b"acsp", 0, 0, b"none", 0)
header += bytes(8) + struct.pack(">I", 0) + struct.pack(">iii", 0xF6D6, 0x10000, 0xD32D)
header += b"none" + bytes(128 - len(header) - 4)
with open(f"{work}/profile.icc", "wb") as f:
    f.write(header + struct.pack(">I", len(tags)) + table + data)
PY
cjpeg -quality 90 "$work/picture.ppm" > "$work/picture.jpg"
cjpeg -quality 80 "$work/thumb.ppm" > "$work/thumb.jpg"

out=full-metadata-orientation6.jpg
cp "$work/picture.jpg" "$out"
exiftool -q -overwrite_original -n \
  -JFIF:ResolutionUnit=1 -JFIF:XResolution=300 -JFIF:YResolution=300 \
  -IFD0:Orientation=6 -IFD0:Make=Verlome -IFD0:Model="Test Camera" \
  -IFD0:ImageDescription="A tilted horizon" -IFD0:Software="make-fixtures.sh" \
  -IFD0:Artist="Test Photographer" -IFD0:Copyright="Public domain" \
  -IFD0:ModifyDate="2024:05:06 07:08:09" \
  -IFD0:XResolution=300 -IFD0:YResolution=300 -IFD0:ResolutionUnit=2 \
  -ExifIFD:DateTimeOriginal="2024:05:06 07:08:09" -ExifIFD:ExposureTime=0.008 \
  -ExifIFD:FNumber=5.6 -ExifIFD:ISO=200 -ExifIFD:FocalLength=35 \
  -ExifIFD:ExifImageWidth=48 -ExifIFD:ExifImageHeight=32 \
  -ExifIFD:UserComment="straighten me" \
  -GPS:GPSVersionID="2 3 0 0" -GPS:GPSLatitudeRef=N -GPS:GPSLatitude=48.137 \
  -GPS:GPSLongitudeRef=E -GPS:GPSLongitude=11.575 -GPS:GPSAltitudeRef=0 -GPS:GPSAltitude=520 \
  -InteropIFD:InteropIndex=R98 -InteropIFD:InteropVersion=0100 \
  "-ThumbnailImage<=$work/thumb.jpg" \
  -IPTC:Keywords=horizon -IPTC:Keywords=lake "-IPTC:Caption-Abstract=A tilted horizon" \
  -IPTC:By-line="Test Photographer" \
  -XMP-dc:Subject=horizon -XMP-xmp:Rating=4 "-XMP-dc:Title=Lake at dawn" \
  "-ICC_Profile<=$work/profile.icc" \
  "$out"
# exiftool adds a digest of the IPTC block; the block itself is what we carry.
exiftool -q -overwrite_original -Photoshop:IPTCDigest= "$out"
exiftool -a -G1 -s "$out" | grep -v '^\[System\]\|^\[ExifTool\]'
