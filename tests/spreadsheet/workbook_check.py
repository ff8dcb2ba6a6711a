#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The chart's workbook and a job list's read back by an independent reader
(openpyxl): every number cell a number equal to what the text chart prints, every
label text, the title, the headings and the notes as the text chart has them; the job
table's cells those of its CSV; and a workbook that cannot be
written leaves an earlier file as it was.

    workbook_check.py COLLET SCRATCH_DIR
"""
import os
import subprocess
import sys

import openpyxl

collet, scratch = sys.argv[1], sys.argv[2]
os.makedirs(scratch, exist_ok=True)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(args, **kwargs):
    return subprocess.run([collet] + args, capture_output=True, text=True, **kwargs)


def text_chart(args, inches):
    """The text chart's title, its rows as lists of cell texts and its notes."""
    run_ = run(args)
    assert run_.returncode == 0, run_.stderr
    lines = run_.stdout.split("\n")
    title = lines[0]
    rows, notes = [], []
    widths = [10, 10, 10] if inches else [17]
    for line in lines[2:]:
        if line == "":
            continue
        if line.startswith("Empty cells: ") or line.startswith("*: "):
            notes.append(line)
            continue
        cells, start = [], 0
        for width in widths:
            cells.append(line[start:start + width].strip())
            start += width
        columns = (len(lines[1]) - start) // 12
        for _ in range(columns):
            cells.append(line[start:start + 12].strip())
            start += 12
        rows.append(cells)
    return title, rows, notes, run_.stderr


def check_chart(name, args, inches, headings):
    title, rows, notes, warnings = text_chart(["--chart"] + args, inches)
    path = os.path.join(scratch, name + ".xlsx")
    made = run(["--chart", "--xlsx", path] + args)
    check(made.returncode == 0, f"{name}: status {made.returncode}")
    check(made.stdout == "", f"{name}: standard output {made.stdout!r}")
    check(made.stderr == warnings, f"{name}: standard error {made.stderr!r}, not {warnings!r}")
    book = openpyxl.load_workbook(path)
    sheet = book.active
    check(book.properties.title == title, f"{name}: title property {book.properties.title!r}")
    check(sheet["A1"].value == title and sheet["A1"].data_type == "s", f"{name}: title row")
    check(sheet.freeze_panes == "A3", f"{name}: frozen {sheet.freeze_panes}")
    heading = [c.value for c in sheet[2]]
    check(heading == headings, f"{name}: headings {heading}")
    check(all(c.font.b for c in sheet[2]), f"{name}: headings not bold")
    number_format = "0.0000" if inches else "0.000"
    label_columns = 1 if inches else 0
    for r, cells in enumerate(rows):
        row = list(sheet[r + 3])
        check(len(row) <= len(cells), f"{name}: row {r + 3} has {len(row)} cells")
        row += [None] * (len(cells) - len(row))
        for c, text in enumerate(cells):
            cell = row[c]
            where = f"{name}: {cell.coordinate if cell is not None else c} for {text!r}"
            value = cell.value if cell is not None else None
            if text == "":
                check(value is None, f"{where}: holds {value!r}")
            elif c < label_columns:
                check(cell.data_type == "s" and value == text, f"{where}: label {value!r}")
            else:
                check(cell.data_type == "n" and isinstance(value, (int, float))
                      and not isinstance(value, bool), f"{where}: not a number: {value!r}")
                # A bore whose jaws are narrow is marked in its format, as in the text.
                marked = text.endswith("*")
                check(value == float(text.rstrip("*")), f"{where}: {value!r}")
                decimals = "0.000" if inches and c == 2 else number_format
                if marked:
                    decimals += '"*"'
                check(cell.number_format == decimals, f"{where}: format {cell.number_format}")
    below = [sheet.cell(row=len(rows) + 4 + i, column=1).value for i in range(len(notes))]
    check(sheet.cell(row=len(rows) + 3, column=1).value is None, f"{name}: no empty row")
    check(below == notes, f"{name}: notes {below}")
    check(sheet.max_row == len(rows) + 3 + len(notes), f"{name}: {sheet.max_row} rows")


sides_inch = ["Bore 0 sides (in)", "Bore 3 sides (in)", "Bore 4 sides (in)", "Bore 6 sides (in)",
              "Bore 8 sides (in)", "Bore 1 side (in)"]
check_chart("inch", ["--sides", "0,3,4,6,8,1", "--flats", "1/32:2:1/32"], True,
            ["Across flats", "Across flats (in)", "Across flats (mm)"] + sides_inch)
check_chart("default", [], True,
            ["Across flats", "Across flats (in)", "Across flats (mm)", "Bore 4 sides (in)",
             "Bore 6 sides (in)", "Bore 8 sides (in)"])
check_chart("metric", ["--mm", "--sides", "3,4,6,8,1", "--flats", "0.5:40:0.5", "--slot", "1.2"],
            False, ["Across flats (mm)", "Bore 3 sides (mm)", "Bore 4 sides (mm)",
                    "Bore 6 sides (mm)", "Bore 8 sides (mm)", "Bore 1 side (mm)"])

# Stock as measured: each bore worked from the row's size turned into across flats, as
# the text chart works it.
check_chart("corners", ["--corners", "--sides", "3,6", "--flats", "1/16:1:1/16"], True,
            ["Across corners", "Across corners (in)", "Across corners (mm)",
             "Bore 3 sides (in)", "Bore 6 sides (in)"])
check_chart("height", ["--height", "--mm", "--sides", "3,5", "--flats", "2:30:2", "--slot", "1"],
            False, ["Height (mm)", "Bore 3 sides (mm)", "Bore 5 sides (mm)"])

# A job list's table as a workbook: the cells of the CSV table, every number a number
# (the bores and jaws as the CSV shows them, the values as read as they were read,
# which the CSV shows with the fewest decimals that read back), every status text.
job_list = os.path.join(scratch, "jobs.txt")
with open(job_list, "w") as f:
    f.write("Sides,Across flats,Slot\nhex,3/16,0.045\n8;4,76 mm;0,045\n6,1/16,0.045\n"
            "1,0.1875,0.045\n6,3/16 hex,0.045\n")
table = run(["--jobs", job_list])
job_book = os.path.join(scratch, "jobs.xlsx")
made = run(["--jobs", job_list, "--xlsx", job_book])
check(made.returncode == table.returncode == 3, f"jobs: status {made.returncode}")
check(made.stdout == "" and made.stderr == table.stderr, f"jobs: {made.stdout!r} {made.stderr!r}")
book = openpyxl.load_workbook(job_book)
sheet = book.active
check(sheet.freeze_panes == "A2", f"jobs: frozen {sheet.freeze_panes}")
check(all(c.font.b for c in sheet[1]), "jobs: headings not bold")
records = [r.split(",", 6) for r in table.stdout.split("\n")[:-1]]  # CRLF read as a line end
got = [[c.value for c in row] for row in sheet.iter_rows()]
check(len(got) == len(records), f"jobs: {len(got)} rows, not {len(records)}")
for r, (fields, cells) in enumerate(zip(records, got)):
    cells += [None] * (7 - len(cells))
    for c, (field, value) in enumerate(zip(fields, cells)):
        at = f"jobs: row {r + 1} column {c + 1} {field!r}: {value!r}"
        if field == "":
            check(value is None, at)
        elif r == 0 or c == 6:
            check(isinstance(value, str) and value == field, at)
        elif c in (2, 3):
            check(isinstance(value, (int, float)) and abs(value - float(field)) <= 1e-9 * max(1, abs(value)),
                  at)
        else:
            check(isinstance(value, (int, float)) and value == float(field), at)

# A workbook is no stream.
refused = run(["--chart", "--xlsx", "-"])
check(refused.returncode == 64 and refused.stdout == "", f"'-': status {refused.returncode}")

# A workbook that cannot be written leaves the earlier file as it was, and no
# temporary file beside it: a name with no room for the temporary file's, and a
# write stopped by the file size limit halfway.
earlier = b"an earlier workbook\n"
long_name = os.path.join(scratch, "x" * 250 + ".xlsx")
size_limited = os.path.join(scratch, "limited.xlsx")
cases = [
    ([collet, "--chart", "--xlsx", long_name], long_name),
    (["bash", "-c", 'trap "" XFSZ; ulimit -f 2; exec "$0" --chart --flats 1/16:20:1/16 --xlsx "$1"',
      collet, size_limited], size_limited),
]
for command, path in cases:
    with open(path, "wb") as f:
        f.write(earlier)
    before = sorted(os.listdir(scratch))
    failed = subprocess.run(command, capture_output=True, text=True)
    where = os.path.basename(path)[:12]
    check(failed.returncode == 2, f"{where}: status {failed.returncode}")
    check(failed.stdout == "", f"{where}: standard output {failed.stdout!r}")
    check(failed.stderr.startswith("collet: the workbook ") and failed.stderr.count("\n") == 1,
          f"{where}: standard error {failed.stderr!r}")
    with open(path, "rb") as f:
        check(f.read() == earlier, f"{where}: the earlier file changed")
    check(sorted(os.listdir(scratch)) == before, f"{where}: files left {os.listdir(scratch)}")
    os.remove(path)

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
