#!/usr/bin/python3
"""Prints the rows of an HTML table as JSON: each cell's class and text, as a browser's parser reads them."""
import json
import sys
from html.parser import HTMLParser


class Cells(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self.cell = {"class": dict(attrs).get("class") or "", "text": ""}

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell["text"] += data


parser = Cells()
with open(sys.argv[1], encoding="utf-8-sig") as f:
    parser.feed(f.read())
parser.close()
json.dump(parser.rows, sys.stdout)
