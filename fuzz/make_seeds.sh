#!/usr/bin/env bash
# make_seeds.sh FOLDER: writes a few small valid inputs per fuzz target into FOLDER/<target>/,
# so each run starts from real headers, settings files and records instead of from nothing.
set -euo pipefail
out="${1:?usage: make_seeds.sh FOLDER}"

seed() {  # seed TARGET NAME PRINTF-FORMAT...: one file made by printf (\xHH escapes for bytes)
  local target="$1" name="$2"
  shift 2
  mkdir -p "$out/$target"
  # shellcheck disable=SC2059  # the format is the content
  printf "$@" >"$out/$target/$name"
}

# Picture headers: one small file per format, with the fields both header readers look at.
seed header png '\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x02\x80\x00\x00\x01\xe0\x08\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x09pHYs\x00\x00\x2e\x23\x00\x00\x2e\x23\x01\x00\x00\x00\x00\x00\x00\x00\x00IEND\xae\x42\x60\x82'
seed header gif 'GIF89a\x0a\x00\x0a\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x21\xf9\x04\x00\x00\x00\x00\x00\x2c\x05\x00\x07\x00\x14\x00\x1e\x00\x00\x02\x02\x4c\x01\x00\x3b'
seed header bmp 'BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x64\x00\x00\x00\x38\xff\xff\xff\x01\x00\x18\x00\x00\x00\x00\x00\x00\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
seed header bmp-core 'BM\x20\x00\x00\x00\x00\x00\x00\x00\x1a\x00\x00\x00\x0c\x00\x00\x00\x2c\x01\x90\x01\x01\x00\x18\x00\x00\x00\x00\x00\x00\x00'
seed header jpeg '\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x01\x00\x48\x00\x48\x00\x00\xff\xc4\x00\x06\x00\xc4\xc0\x00\xff\xc0\x00\x0b\x08\x03\x00\x04\x00\x01\x01\x11\x00\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00\xff\xd9'
seed header tiff-le 'II\x2a\x00\x08\x00\x00\x00\x04\x00\x00\x01\x03\x00\x01\x00\x00\x00\x0a\x00\x00\x00\x01\x01\x04\x00\x01\x00\x00\x00\x14\x00\x00\x00\x1a\x01\x05\x00\x01\x00\x00\x00\x3e\x00\x00\x00\x1b\x01\x05\x00\x01\x00\x00\x00\x46\x00\x00\x00\x00\x00\x00\x00\x2c\x01\x00\x00\x01\x00\x00\x00\x2c\x01\x00\x00\x01\x00\x00\x00'
seed header tiff-be 'MM\x00\x2a\x00\x00\x00\x08\x00\x02\x01\x00\x00\x04\x00\x00\x00\x01\x00\x00\x0b\xb8\x01\x01\x00\x03\x00\x00\x00\x01\x07\xd0\x00\x00\x00\x00\x00\x00'
seed header psd '8BPS\x00\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00\x40\x00\x00\x00\x60\x00\x08\x00\x03\x00\x00\x00\x00\x00\x00\x00\x1c8BIM\x03\xed\x00\x00\x00\x00\x00\x10\x01\x2c\x80\x00\x00\x01\x00\x01\x01\x2c\x80\x00\x00\x01\x00\x01'

# Settings files: sections the program keeps, CR LF and LF endings, repeated keys and sections.
seed profile_text settings '[Active]\r\nLanguage=Deutsch\r\nPrinter = V711 \r\n\r\n[Window]\r\nLeft=10\r\nTop=20\r\n'
seed profile_text repeats '; comment\n[settings]\nkey=one\nKEY=two\n[Settings]\nkey=three\n[ Left ] trailing\n=empty key\nno equals sign\n'

# Saved configurations: a whole one as a save writes it, and one with odd values and spellings.
seed configuration saved '[Active]\r\nWhite Mask %%=100%%\r\nDisplay= 1\r\nTonerOn= 1\r\nTonerSave= 0\r\nTonerPercent=50%%\r\nBrightness=-6\r\nRight Margin=1296\r\nLeft Margin=1296\r\nBottom Margin=1307\r\nTop Margin=1296\r\nPaperSize=A4\r\n[Posterise]\r\non_K=0\r\non_W=1\r\nNumber Colours_K=3\r\nNumber Colours_W=2\r\n2L_Status_K=0\r\n2L_Status_W=1\r\n2level_K=100\r\n2level_W=90\r\nCrop_K=100\r\nCrop_W=80\r\n[KYMC]\r\nProfile=FFFFADAE57560000FFE3ADAE57560000FFFFADAE57560000\r\n'
seed configuration odd '\xef\xbb\xbf[ACTIVE]\nwhite mask %%= 1e9 \nBrightness=abc\nTop Margin=-500\nDisplay=7\n[active]\nBrightness=15\n[kymc]\nprofile=0\n'

# Recent-files records: six records of 501 UTF-16 units, the record number and then the text.
record() {  # record N TEXT
  local units
  units=$(($(printf '%s' "$2" | iconv -f UTF-8 -t UTF-16LE | wc -c) / 2))
  printf '%s%s%*s' "$1" "$2" $((500 - units)) '' | iconv -f UTF-8 -t UTF-16LE
}
mkdir -p "$out/recent_records"
{
  record 1 '/home/user/Pictures/photo.jpg'
  record 2 '/home/user/Bilder/Größe.png'
  record 3 ''
  record 4 '/tmp/a b.tif'
  record 5 ''
  record 6 '/home/user/Pictures'
} >"$out/recent_records/list"
record 1 '/tmp/only-one.bmp' >"$out/recent_records/short"

# Language bodies: Base64 text of a V1 payload, and raw V1 and V2 payloads of slot records.
seed language v1-payload '\x00\x05Datei\x00\x06\xd6ffnen\\n...\x00\xdcunused'
seed language v2-payload '\x00\x00\x05\x00D\x00a\x00t\x00e\x00i\x00\x00\x00\x1d\x00=\xd8\x00\xde\x00\x00\x06\x00x\x00'
mkdir -p "$out/language"
base64 -w0 "$out/language/v1-payload" >"$out/language/v1-body"

# Curve tables as the settings file holds them.
seed curve_table default 'FFFFADAE57560000FFE3ADAE57560000FFFFADAE57560000'
seed curve_table lower-short '00ff10a0'
