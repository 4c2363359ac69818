#!/usr/bin/python3
"""Reads a workbook back with independent readers and prints what they see as JSON.

usage: xls_readback.py ole FILE           compound-file directory and stream sizes
       xls_readback.py stream FILE OUT    copies the Workbook stream's bytes to OUT
       xls_readback.py cells FILE [MAX]   sheets, cells and their formats as xlrd reads them
"""
import json
import sys


def ole(path):
    import olefile
    # Strictest check: even potential defects of the container raise.
    with olefile.OleFileIO(path, raise_defects=olefile.DEFECT_POTENTIAL) as f:
        entries = ["/".join(e) for e in f.listdir(streams=True, storages=True)]
        streams = {name: f.get_size(name) for name in entries}
        return {"entries": entries, "sizes": streams, "root": f.root.name,
                "sector_size": f.sectorsize, "mini_cutoff": f.minisectorcutoff}


def stream_bytes(path):
    import olefile
    with olefile.OleFileIO(path) as f:
        return f.openstream("Workbook").read()


def cells(path, limit):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    result = {"nsheets": book.nsheets, "sheets": []}
    for sheet in book.sheets():
        info = {"name": sheet.name, "nrows": sheet.nrows, "ncols": sheet.ncols,
                "merged": [list(m) for m in sheet.merged_cells],
                "colwidths": {str(c): ci.width for c, ci in sheet.colinfo_map.items()},
                "count": 0, "texts": 0, "numbers": 0, "sum": 0.0, "cells": []}
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                info["count"] += 1
                if cell.ctype == xlrd.XL_CELL_TEXT:
                    info["texts"] += 1
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    info["numbers"] += 1
                    info["sum"] += cell.value
                if len(info["cells"]) >= limit:
                    continue
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                fmt = book.format_map.get(xf.format_key)
                info["cells"].append({
                    "row": r, "col": c, "type": cell.ctype, "value": cell.value,
                    "format": fmt.format_str if fmt else None,
                    "font": font.name, "bold": font.weight >= 700, "font_colour": font.colour_index,
                    "height": font.height, "halign": xf.alignment.hor_align,
                    "pattern": xf.background.fill_pattern,
                    "fill_colour": xf.background.pattern_colour_index})
        result["sheets"].append(info)
    return result


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "ole":
        out = ole(path)
    elif mode == "stream":
        with open(sys.argv[3], "wb") as f:
            f.write(stream_bytes(path))
        out = {"ok": True}
    else:
        out = cells(path, int(sys.argv[3]) if len(sys.argv) > 3 else 1000)
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
