#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The chart's CSV, its decimal-comma CSV and its workbook opened by LibreOffice Calc
(headless, a fresh profile each time) under a German and a US English locale, with
special-number detection on, saved again as a workbook and read back: every number
cell a number with the chart's value, every label text, never a date.

    libreoffice_check.py COLLET SCRATCH_DIR

Exits 77 (skipped) when soffice is not installed.
"""
import datetime
import os
import shutil
import subprocess
import sys

import openpyxl

collet, scratch = sys.argv[1], sys.argv[2]
soffice = shutil.which("soffice")
if soffice is None:
    print("soffice is not installed")
    sys.exit(77)
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def make(name, args):
    path = os.path.join(scratch, name)
    with open(path, "wb") as out:
        subprocess.run([collet] + args, stdout=out, stderr=subprocess.DEVNULL, check=True)
    return path


charts = {
    "inch": ["--chart", "--sides", "0,3,4,6,8", "--flats", "1/32:2 1/2:1/32"],
    "metric": ["--mm", "--chart", "--sides", "3,4,6,8", "--flats", "0.5:30:0.5", "--slot", "1.2"],
}
expected = {}
for name, args in charts.items():
    plain = make(name + ".csv", args + ["--csv"])
    make(name + "-comma.csv", args + ["--csv", "--decimal-comma"])
    subprocess.run([collet] + args + ["--xlsx", os.path.join(scratch, name + ".xlsx")],
                   stderr=subprocess.DEVNULL, check=True)
    with open(plain, newline="") as f:
        expected[name] = [line.split(",") for line in f.read().split("\r\n")[:-1]]
# The labels as they used to be written, which detection takes for dates: the proof
# that it is on.
with open(os.path.join(scratch, "control.csv"), "w") as f:
    f.write("Across flats,Across flats (in)\r\n1/16,0.0625\r\n")

# The locales, made in a directory of the test's own where the system lacks them.
environment = dict(os.environ)
installed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
locales = {"de_DE": 1031, "en_US": 1033}
missing = [l for l in locales if l + ".utf8" not in installed]
if missing:
    locpath = os.path.join(scratch, "locales")
    os.makedirs(locpath)
    for l in missing:
        subprocess.run(["localedef", "-i", l, "-f", "UTF-8", os.path.join(locpath, l + ".UTF-8")],
                       capture_output=True)
    environment["LOCPATH"] = locpath


def convert(locale, profile, filter_options, files, outdir):
    """One soffice run: `files` opened (CSV through `filter_options`), saved as xlsx."""
    env = dict(environment, LC_ALL=locale + ".UTF-8", LANG=locale + ".UTF-8")
    command = [soffice, "-env:UserInstallation=file://" + profile, "--headless", "--norestore"]
    if filter_options:
        command.append("--infilter=CSV:" + filter_options)
    command += ["--convert-to", "xlsx", "--outdir", outdir] + files
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=240)
    check(done.returncode == 0, f"{locale}: soffice {done.returncode}: {done.stderr}")


def compare_csv(where, path, rows):
    sheet = openpyxl.load_workbook(path).active
    got = [[c.value for c in row] for row in sheet.iter_rows()]
    check(len(got) == len(rows), f"{where}: {len(got)} rows, not {len(rows)}")
    for r, (fields, cells) in enumerate(zip(rows, got)):
        cells = cells + [None] * (len(fields) - len(cells))
        for c, (field, value) in enumerate(zip(fields, cells)):
            at = f"{where}: row {r + 1} column {c + 1} {field!r}"
            if field == "":
                check(value is None, f"{at}: holds {value!r}")
            elif r == 0 or field.endswith(" in"):
                check(isinstance(value, str) and value == field, f"{at}: text {value!r}")
            else:
                check(isinstance(value, (int, float)) and not isinstance(value, bool)
                      and value == float(field), f"{at}: number {value!r}")


def compare_workbook(where, path, original):
    want = openpyxl.load_workbook(original).active
    got = openpyxl.load_workbook(path).active
    check(got.max_row == want.max_row, f"{where}: {got.max_row} rows, not {want.max_row}")
    for want_row, got_row in zip(want.iter_rows(), got.iter_rows()):
        for w, g in zip(want_row, got_row):
            at = f"{where}: {w.coordinate} {w.value!r}"
            if isinstance(w.value, str):
                check(isinstance(g.value, str) and g.value == w.value, f"{at}: {g.value!r}")
            elif w.value is None:
                check(g.value is None, f"{at}: {g.value!r}")
            else:
                check(type(g.value) in (int, float) and g.value == w.value, f"{at}: {g.value!r}")


for locale, language in locales.items():
    profile = os.path.join(scratch, "profile-" + locale)
    out = {kind: os.path.join(scratch, locale + "-" + kind) for kind in ("csv", "comma", "xlsx")}
    # The RFC 4180 file as English (USA) reads it: the locale's own language in the US
    # locale, chosen in the import dialog (1033) in the German one; the decimal-comma
    # file as German reads it, likewise.
    plain_language = "" if locale == "en_US" else "1033"
    comma_language = "" if locale == "de_DE" else "1031"
    files = [os.path.join(scratch, n + ".csv") for n in charts]
    if locale == "en_US":
        files.append(os.path.join(scratch, "control.csv"))
    convert(locale, profile, f"44,34,76,1,,{plain_language},false,true", files, out["csv"])
    convert(locale, profile, f"59,34,76,1,,{comma_language},false,true",
            [os.path.join(scratch, n + "-comma.csv") for n in charts], out["comma"])
    convert(locale, profile, "", [os.path.join(scratch, n + ".xlsx") for n in charts], out["xlsx"])
    for name in charts:
        compare_csv(f"{locale} {name}.csv", os.path.join(out["csv"], name + ".xlsx"),
                    expected[name])
        compare_csv(f"{locale} {name}-comma.csv", os.path.join(out["comma"], name + "-comma.xlsx"),
                    expected[name])
        compare_workbook(f"{locale} {name}.xlsx", os.path.join(out["xlsx"], name + ".xlsx"),
                         os.path.join(scratch, name + ".xlsx"))
    if locale == "en_US":
        control = openpyxl.load_workbook(os.path.join(out["csv"], "control.xlsx")).active
        check(isinstance(control["A2"].value, datetime.datetime),
              f"special-number detection is off: '1/16' read as {control['A2'].value!r}")

for failure in failures[:40]:
    print(failure)
sys.exit(1 if failures else 0)
