# Makes the hostile import files of tst_HostileImports: python3 make_hostile_imports.py <kind> <path>.
# Zip parts are written in pieces, so a part that unpacks to hundreds of megabytes is never held
# in memory whole.
import sys, zipfile
kind, path = sys.argv[1], sys.argv[2]

def nest(f, levels, inner=b"x"):
    left = levels
    while left:
        n = min(left, 100000)
        f.write(b"<a>" * n)
        left -= n
    f.write(inner)
    left = levels
    while left:
        n = min(left, 100000)
        f.write(b"</a>" * n)
        left -= n

def repeat(f, piece, times):
    per = max(1, 1000000 // len(piece))
    while times >= per:
        f.write(piece * per)
        times -= per
    f.write(piece * times)

def xlsx(sheet, shared=None):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("xl/workbook.xml", '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                   '<sheets><sheet name="A" sheetId="1"/></sheets></workbook>')
        if shared:
            with z.open("xl/sharedStrings.xml", "w", force_zip64=True) as f:
                f.write(b'<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">')
                shared(f)
                f.write(b"</sst>")
        with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as f:
            f.write(b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
                    b'<row r="1">')
            sheet(f)
            f.write(b"</row></sheetData></worksheet>")

def inline(levels):
    def cell(f):
        f.write(b'<c r="A1" t="inlineStr"><is><t>')
        nest(f, levels)
        f.write(b"</t></is></c>")
    return cell

MAIN = b'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
WORKBOOK = b'<workbook ' + MAIN + b'><sheets><sheet name="A" sheetId="1"/></sheets></workbook>'
ODS_OPEN = (b'<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            b'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
            b'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body>'
            b'<office:spreadsheet><table:table>')
ODS_CLOSE = b"</table:table></office:spreadsheet></office:body></office:document-content>"
# One internal entity of 4,000 characters: 250,000 uses of it expand to a billion.
DOCTYPE = b'<!DOCTYPE x [<!ENTITY e "' + b"x" * 4000 + b'">]>'

def expanding(before, after, prolog=DOCTYPE):
    def write(f):
        f.write(prolog + before)
        repeat(f, b"&e;", 250000)
        f.write(after)
    return write

def zipped(parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, write in parts:
            with z.open(name, "w", force_zip64=True) as f:
                write(f)

def xlsx_parts(workbook=None, sheet=None, shared=None):
    plain_sheet = lambda f: f.write(b'<worksheet ' + MAIN + b'><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c>'
                                    b'</row></sheetData></worksheet>')
    plain_shared = lambda f: f.write(b'<sst ' + MAIN + b'><si><t>Name</t></si></sst>')
    zipped([("xl/workbook.xml", workbook or (lambda f: f.write(WORKBOOK))),
            ("xl/sharedStrings.xml", shared or plain_shared),
            ("xl/worksheets/sheet1.xml", sheet or plain_sheet)])

def ods(body, prolog=b""):
    def content(f):
        f.write(prolog + ODS_OPEN)
        body(f)
        f.write(ODS_CLOSE)
    zipped([("mimetype", lambda f: f.write(b"application/vnd.oasis.opendocument.spreadsheet")),
            ("content.xml", content)])

def ods_cell(text, columns=1):
    repeated = b' table:number-columns-repeated="%d"' % columns if columns > 1 else b""
    return b'<table:table-cell office:value-type="string"' + repeated + b"><text:p>" + text + b"</text:p></table:table-cell>"

def attributes(count):
    return b"".join(b' a%d=""' % i for i in range(count))

if kind == "xlsx-entity-sheet":
    xlsx_parts(sheet=expanding(b'<worksheet ' + MAIN + b'><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row>',
                               b'<row r="2"><c r="A2" t="s"><v>0</v></c></row></sheetData></worksheet>'))
elif kind == "xlsx-entity-shared":
    xlsx_parts(shared=expanding(b'<sst ' + MAIN + b'><si><t>', b"</t></si></sst>"))
elif kind == "xlsx-entity-workbook":
    xlsx_parts(workbook=expanding(b'<workbook ' + MAIN + b'>', b'<sheets><sheet name="A" sheetId="1"/></sheets></workbook>'))
elif kind == "ods-entity":
    ods(expanding(b"<table:table-row>" + ods_cell(b"Name") + b"</table:table-row>",
                  b"<table:table-row>" + ods_cell(b"Meier") + b"</table:table-row>", b""), DOCTYPE)
elif kind == "xml-entity-between":
    with open(path, "wb") as f:
        expanding(b"<records><record><Name>Meier</Name></record>",
                  b"<record><Name>Schmidt</Name></record></records>")(f)
elif kind == "xml-entity-field":
    with open(path, "wb") as f:
        expanding(b"<records><record><Name>", b"</Name></record></records>")(f)
elif kind == "xlsx-attributes":
    xlsx_parts(sheet=lambda f: f.write(b'<worksheet ' + MAIN + b'><sheetData><row r="1"><c r="A1" t="s"'
                                       + attributes(200000) + b'><v>0</v></c></row></sheetData></worksheet>'))
elif kind == "ods-attributes":
    ods(lambda f: f.write(b"<table:table-row><table:table-cell" + attributes(150000)
                          + b"><text:p>Name</text:p></table:table-cell></table:table-row>"))
elif kind == "ods-repeated-rows":
    # "Name" over all 16,384 columns; one data row of a cell repeated as wide, repeated a million times.
    ods(lambda f: f.write(b"<table:table-row>" + ods_cell(b"Name", 16384) + b"</table:table-row>"
                          + b'<table:table-row table:number-rows-repeated="1000000">' + ods_cell(b"Meier", 16384)
                          + b"</table:table-row>"))
elif kind == "ods-wide-rows":
    def body(f):
        f.write(b"<table:table-row>" + ods_cell(b"Name", 16384) + b"</table:table-row>")
        repeat(f, b"<table:table-row>" + ods_cell(b"Meier", 16384) + b"</table:table-row>", 500000)
    ods(body)
elif kind == "ods-first-name":
    # A field takes the first column named after it.
    ods(lambda f: f.write(b"<table:table-row>" + ods_cell(b"Name") + ods_cell(b"Aktennummer")
                          + ods_cell(b"Name", 16382) + b"</table:table-row>"
                          + b"<table:table-row>" + ods_cell(b"Meier") + ods_cell(b"A-9") + ods_cell(b"Falsch", 16382)
                          + b"</table:table-row>"))
elif kind == "xlsx-inline":
    xlsx(inline(100000))
elif kind == "xlsx-inline-5m":
    xlsx(inline(5000000))
elif kind == "xlsx-value":
    def cell(f):
        f.write(b'<c r="A1"><v>')
        nest(f, 100000, b"1")
        f.write(b"</v></c>")
    xlsx(cell)
elif kind == "xlsx-shared":
    def si(f):
        f.write(b"<si><t>")
        nest(f, 100000)
        f.write(b"</t></si>")
    xlsx(lambda f: f.write(b'<c r="A1" t="s"><v>0</v></c>'), si)
elif kind == "xlsx-empty-si":
    xlsx(lambda f: f.write(b'<c r="A1" t="s"><v>0</v></c>'), lambda f: repeat(f, b"<si/>", 100000000))
elif kind == "xlsx-si-chars":
    xlsx(lambda f: f.write(b'<c r="A1" t="s"><v>0</v></c>'),
         lambda f: repeat(f, b"<si><t>" + b"x" * 30000 + b"</t></si>", 1200))
elif kind == "ods-spaces":
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("mimetype", "application/vnd.oasis.opendocument.spreadsheet")
        with z.open("content.xml", "w", force_zip64=True) as f:
            f.write(b'<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                    b'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
                    b'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body>'
                    b'<office:spreadsheet><table:table><table:table-row><table:table-cell><text:p>')
            repeat(f, b'<text:s text:c="1000"/>', 1000000)
            f.write(b"</text:p></table:table-cell></table:table-row></table:table></office:spreadsheet>"
                    b"</office:body></office:document-content>")
elif kind == "xml-field":
    with open(path, "wb") as f:
        f.write(b"<records><record><Name>")
        nest(f, 100000)
        f.write(b"</Name></record></records>")
elif kind == "text-open-quote":
    with open(path, "wb") as f:
        f.write(b'A-1;"')
        repeat(f, b"Meier;Schulz\r\n", 4000000)
elif kind == "text-delimiters":
    with open(path, "wb") as f:
        repeat(f, b";", 50000000)
        f.write(b"\r\n")
