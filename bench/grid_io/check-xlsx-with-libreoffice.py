#!/usr/bin/env python3
"""Opens a workbook of the grid export in LibreOffice (headless) and compares it with the
all-rows export of the same data: header, row count, first and last rows, and the sum of every
numeric column. The pair comes from the benchmark:

    JYR_BENCH_KEEP=/some/folder build-release/bench/grid_io/grid_io_bench \\
        --benchmark_filter='BM_XlsxExport/grid/rows:1000000/threads:0'
    bench/grid_io/check-xlsx-with-libreoffice.py /some/folder/grid-1000000
"""
import csv
import math
import subprocess
import sys
import tempfile
from pathlib import Path


def rows_of(path):
    with open(path, newline="", encoding="utf-8-sig") as file:
        yield from csv.reader(file)


def normalized(value):
    # The all-rows file writes booleans as true/false, the spreadsheet as TRUE/FALSE.
    return value.lower() if value in ("TRUE", "FALSE") else value


def same_value(left, right):
    left, right = normalized(left), normalized(right)
    if left == right:
        return True
    try:
        return math.isclose(float(left), float(right), rel_tol=1e-15, abs_tol=1e-12)
    except ValueError:
        return False


def main(stem):
    workbook, expected = Path(stem + ".xlsx"), Path(stem + ".csv")
    with tempfile.TemporaryDirectory() as folder:
        # Cells as stored (not as shown): numbers in full, under an English locale.
        subprocess.run(["soffice", "--headless", "--norestore",
                        "-env:UserInstallation=file://" + folder + "/profile", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false",
                        "--outdir", folder, str(workbook)], check=True)
        read = list(rows_of(Path(folder) / (workbook.stem + ".csv")))
    wanted = list(rows_of(expected))
    print("rows: workbook", len(read) - 1, "data", len(wanted) - 1)
    failures = 0
    if read[0] != wanted[0]:
        print("header differs:", read[0], wanted[0])
        failures += 1
    if len(read) != len(wanted):
        failures += 1
    for label, index in (("first", 1), ("last", -1)):
        if len(read[index]) != len(wanted[index]) or not all(
                same_value(a, b) for a, b in zip(read[index], wanted[index])):
            print(label, "row differs:\n ", read[index], "\n ", wanted[index])
            failures += 1
    for column, name in enumerate(wanted[0]):
        try:
            wanted_sum = math.fsum(float(row[column]) for row in wanted[1:] if row[column])
        except ValueError:
            continue  # a text, date or boolean column
        read_sum = math.fsum(float(row[column]) for row in read[1:] if row[column])
        same = math.isclose(read_sum, wanted_sum, rel_tol=1e-12)
        print(f"sum of {name}: workbook {read_sum!r} data {wanted_sum!r}", "" if same else "DIFFERS")
        failures += 0 if same else 1
    print("same" if failures == 0 else f"{failures} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
