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

if kind == "xlsx-inline":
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
