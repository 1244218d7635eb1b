// Hostile sources through the program's own readers: time and peak memory of each, every case in
// a process of its own that is stopped after a time limit (default 60 s; "bench_hostile_imports
// 120" for another). Goal: every case ends within 30 s under 512 MB, with records or a message.
//
// Shapes: internal XML entities used 250,000 times (XLSX sheet, shared strings and workbook, ODS
// content, XML between records and in a field); 200,000 attributes on one XLSX start tag and
// 150,000 on an ODS one; ODS cells and rows repeated (a header over 16,384 columns and a row of
// 16,384 cells repeated 1,000,000 times; 500,000 rows of one cell repeated to the header's
// width); a UTF-8 CSV with one Windows-1252 byte after its first 64 KB; UTF-16 LE without a
// byte-order mark (40 bytes and 8 MB); a 20 MB label data file of one-byte records; a layout of
// 10,000 elements named DesignText1 to DesignText10000; a 203 MB CSV for the peak; XML records
// of 37 MB whose records each hold 4,096 or 16,384 differently named fields, and short records
// that name the last of 16,384 fields.
//
// Prints one line per case: its name, the time, the peak memory (VmHWM) of its process and the
// outcome (records, or the message it ended with).
#include "SystemHelpers.h"
#include "base/Exceptions.h"
#include "base/LangText.h"
#include "data/TdxMemData.h"
#include "datafile/MemDataFile.h"
#include "design/TDesignPanel.h"
#include "design/TDesignText.h"
#include "exchange/ExchangeEngine.h"
#include "exchange/XmlTable.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace
{
// VmHWM of a process in MB (-1 when it cannot be read).
long peakMb(const QString& pid = QStringLiteral("self"))
{
    // Reads VmHWM, given in kB, from /proc/<pid>/status and divides it by 1024. A missing file or
    // line gives -1, for example when the process has already ended.
    std::ifstream in(("/proc/" + pid + "/status").toStdString());
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // qFatal aborts the benchmark if the file cannot be opened or the bytes are not all written.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A zip of the entries; each entry's bytes come from a function that writes them in pieces.
using Writer = std::function<void(QIODevice&)>;
void zip(const QString& path, const QList<QPair<QString, Writer>>& entries)
{
    // Writes the entries in list order, each deflated (method 8) at level 9.
    QuaZip z(path);
    if (!z.open(QuaZip::mdCreate))
        qFatal("cannot make %s", qPrintable(path));
    for (const auto& e : entries) {
        QuaZipFile f(&z);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(e.first), nullptr, 0, 8, 9))
            qFatal("cannot add %s", qPrintable(e.first));
        // The writer streams its bytes into the open entry, so an entry of hundreds of megabytes
        // never has to be held in memory whole.
        e.second(f);
        f.close();
    }
    z.close();
}

Writer bytes(const QByteArray& b)
{
    // Captures the bytes by value, so the writer can run after the caller's array is gone.
    return [b](QIODevice& d) { d.write(b); };
}

void repeat(QIODevice& d, const QByteArray& piece, qint64 times)
{
    // Writes piece times times, in blocks of about 1 MB. For "&e;" (3 bytes) a block would be
    // 349,525 pieces, so 250,000 uses skip the loop and go out in one write of 750,000 bytes; a
    // piece over 1 MB is written one at a time.
    const qint64 per = std::max<qint64>(1, (1 << 20) / piece.size());
    const QByteArray block = piece.repeated(per);
    for (; times >= per; times -= per)
        d.write(block);
    d.write(piece.repeated(times));
}

// Declares the internal entity e as 4,000 characters; 250,000 uses of it expand 750,000 bytes of
// source to 1,000,000,000 characters.
const QByteArray kEntity = "<!DOCTYPE d [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";
constexpr int kEntityUses = 250000;
const QByteArray kXlsxNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
// A workbook of one sheet named A.
const QByteArray kWorkbook = "<workbook " + kXlsxNs + "><sheets><sheet name=\"A\" sheetId=\"1\"/></sheets></workbook>";
// kOdsStart opens content.xml down to the table, and kOdsEnd closes it again.
const QByteArray kOdsStart
    = "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet><table:table>";
const QByteArray kOdsEnd = "</table:table></office:spreadsheet></office:body></office:document-content>";
const QByteArray kOdsHeader = "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Name</text:p>"
                              "</table:table-cell></table:table-row>";
const QByteArray kOdsMeier = "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Meier</text:p>"
                             "</table:table-cell></table:table-row>";

// Extra goes inside the start tag after t="inlineStr". For example, inlineCell("A1", "Name") gives
// <c r="A1" t="inlineStr"><is><t>Name</t></is></c>.
QByteArray inlineCell(const QByteArray& ref, const QByteArray& text, const QByteArray& extra = QByteArray())
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"" + extra + "><is><t>" + text + "</t></is></c>";
}

// The sheet: a header row "Name" and a row "Meier", with between them what between writes.
Writer sheet(const Writer& between = {}, const QByteArray& prolog = QByteArray())
{
    // Captures by value. The prolog comes before the root element, where a DOCTYPE has to stand.
    return [=](QIODevice& d) {
        d.write(prolog + "<worksheet " + kXlsxNs + "><sheetData><row r=\"1\">" + inlineCell("A1", "Name") + "</row>");
        if (between)
            between(d);
        d.write("<row r=\"2\">" + inlineCell("A2", "Meier") + "</row></sheetData></worksheet>");
    };
}

Writer entityUses()
{
    return [](QIODevice& d) { repeat(d, "&e;", kEntityUses); };
}

void ods(const QString& path, const Writer& body, const QByteArray& prolog = QByteArray())
{
    // The mimetype entry comes first, then content.xml, wrapped in kOdsStart and kOdsEnd.
    zip(path,
        { { QStringLiteral("mimetype"), bytes("application/vnd.oasis.opendocument.spreadsheet") },
            { QStringLiteral("content.xml"), [=](QIODevice& d) {
                 d.write(prolog + kOdsStart);
                 body(d);
                 d.write(kOdsEnd);
             } } });
}

// The parent runs make to write the source file. The case's own process then runs run on that file
// and returns the outcome text.
struct Case {
    const char* name;
    std::function<void(const QString& path)> make;
    std::function<QString(const QString& path)> run; // the outcome
};

// Imports map their columns into these two fields.
std::unique_ptr<TdxMemData> records()
{
    auto d = std::make_unique<TdxMemData>();
    d->AddField(QStringLiteral("Aktennummer"), ftString, 10);
    d->AddField(QStringLiteral("Name"), ftString, 30);
    d->Open();
    return d;
}

std::function<QString(const QString&)> import(Exchange::Format format, bool headerLine = true)
{
    // The outcome gives the records counted in the statistics and, when any were stored, the first
    // record's Name (field 2) cut to 20 characters.
    return [=](const QString& path) {
        auto target = records();
        Exchange::Options o;
        o.format = format;
        o.fileName = path;
        o.headerLine = headerLine;
        const Exchange::Statistics s = Exchange::Import(*target, o);
        QString outcome = QStringLiteral("%1 records").arg(s.records);
        if (target->RecordCount() > 0) {
            target->First();
            outcome += QStringLiteral(", first \"%1\"").arg(target->FieldValue(2).toString().left(20));
        }
        return outcome;
    };
}

QString xmlRecords(const QString& path)
{
    auto target = records();
    XmlTableReader reader(path);
    // Reads through the XML table reader directly, not through a file import.
    return QStringLiteral("%1 records").arg(Exchange::ImportFrom(*target, reader, false).records);
}

// XML records of 37 MB, each as record says.
std::function<void(const QString&)> xmlFile(const QByteArray& first, const QByteArray& record)
{
    // first is written once after <records>, then record as often as fits in 37 MiB. The last
    // case's 63-byte record gives 38,797,312 / 63 = 615,830 records.
    return [=](const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write("<records>\n" + first);
        repeat(f, record, 37LL * 1024 * 1024 / record.size());
        f.write("</records>\n");
    };
}

QByteArray namedFields(int names)
{
    // Gives names distinct element names in all: Name plus Feld0 to Feld(names - 2). For 16,384
    // names the last one is Feld16382, the name the third XML case repeats.
    QByteArray record = "<record><Name>Meier</Name>";
    for (int i = 0; i < names - 1; ++i)
        record += "<Feld" + QByteArray::number(i) + ">wert</Feld" + QByteArray::number(i) + ">";
    return record + "</record>\n";
}

const QList<Case>& cases()
{
    // Built once. The parent and each case process build the same list in the same order, so the
    // index passed on the command line picks the same case.
    static const QList<Case> all = {
        { "XLSX sheet: entity of 4,000 characters used 250,000 times",
            [](const QString& p) {
                zip(p,
                    { { QStringLiteral("xl/workbook.xml"), bytes(kWorkbook) },
                        { QStringLiteral("xl/worksheets/sheet1.xml"), sheet(entityUses(), kEntity) } });
            },
            import(Exchange::Format::Xlsx) },
        { "XLSX shared strings: the same entity",
            [](const QString& p) {
                zip(p,
                    { { QStringLiteral("xl/workbook.xml"), bytes(kWorkbook) },
                        { QStringLiteral("xl/sharedStrings.xml"),
                            [](QIODevice& d) {
                                // The entity uses stand between the first and second string items.
                                // The sheet names these items only by their indexes 0 and 1.
                                d.write(kEntity + "<sst " + kXlsxNs + "><si><t>Name</t></si>");
                                repeat(d, "&e;", kEntityUses);
                                d.write("<si><t>Meier</t></si></sst>");
                            } },
                        { QStringLiteral("xl/worksheets/sheet1.xml"),
                            bytes("<worksheet " + kXlsxNs
                                + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                                  "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row></sheetData></worksheet>") } });
            },
            import(Exchange::Format::Xlsx) },
        { "XLSX workbook: the same entity",
            [](const QString& p) {
                zip(p,
                    { { QStringLiteral("xl/workbook.xml"),
                          [](QIODevice& d) {
                              // The entity uses stand inside <sheets>, before the one sheet.
                              d.write(kEntity + "<workbook " + kXlsxNs + "><sheets>");
                              repeat(d, "&e;", kEntityUses);
                              d.write("<sheet name=\"A\" sheetId=\"1\"/></sheets></workbook>");
                          } },
                        { QStringLiteral("xl/worksheets/sheet1.xml"), sheet() } });
            },
            import(Exchange::Format::Xlsx) },
        { "ODS content: the same entity",
            [](const QString& p) {
                ods(
                    p,
                    [](QIODevice& d) {
                        d.write(kOdsHeader);
                        repeat(d, "&e;", kEntityUses);
                        d.write(kOdsMeier);
                    },
                    kEntity);
            },
            import(Exchange::Format::Ods) },
        { "XML between records: the same entity",
            [](const QString& p) {
                QFile f(p);
                if (!f.open(QIODevice::WriteOnly))
                    qFatal("cannot write");
                // The entity uses stand between two complete records.
                f.write(kEntity + "<records><record><Name>Meier</Name></record>");
                repeat(f, "&e;", kEntityUses);
                f.write("<record><Name>Schulz</Name></record></records>");
            },
            import(Exchange::Format::Xml) },
        { "XML in a field: the same entity",
            [](const QString& p) {
                QFile f(p);
                if (!f.open(QIODevice::WriteOnly))
                    qFatal("cannot write");
                f.write(kEntity + "<records><record><Name>");
                repeat(f, "&e;", kEntityUses);
                f.write("</Name></record></records>");
            },
            import(Exchange::Format::Xml) },
        { "XLSX: 200,000 attributes on one start tag",
            [](const QString& p) {
                // Two hundred thousand distinct names, a0 to a199999, all on the start tag of cell
                // A2.
                QByteArray attributes;
                for (int i = 0; i < 200000; ++i)
                    attributes += " a" + QByteArray::number(i) + "=\"1\"";
                zip(p,
                    { { QStringLiteral("xl/workbook.xml"), bytes(kWorkbook) },
                        { QStringLiteral("xl/worksheets/sheet1.xml"),
                            bytes("<worksheet " + kXlsxNs + "><sheetData><row r=\"1\">" + inlineCell("A1", "Name")
                                + "</row><row r=\"2\">" + inlineCell("A2", "Meier", attributes)
                                + "</row></sheetData></worksheet>") } });
            },
            import(Exchange::Format::Xlsx) },
        { "ODS: 150,000 attributes on one start tag",
            [](const QString& p) {
                // The attribute names carry the table prefix, so they share the namespace of real
                // ODS attributes.
                QByteArray attributes;
                for (int i = 0; i < 150000; ++i)
                    attributes += " table:a" + QByteArray::number(i) + "=\"1\"";
                ods(p,
                    bytes(kOdsHeader + "<table:table-row><table:table-cell office:value-type=\"string\"" + attributes
                        + "><text:p>Meier</text:p></table:table-cell></table:table-row>"));
            },
            import(Exchange::Format::Ods) },
        { "ODS: \"Name\" over 16,384 columns, a row of 16,384 cells 1,000,000 times",
            [](const QString& p) {
                // A few hundred bytes describe 16,384 x 1,000,000 = 16,384,000,000 cells.
                ods(p,
                    bytes("<table:table-row><table:table-cell table:number-columns-repeated=\"16384\" "
                          "office:value-type=\"string\"><text:p>Name</text:p></table:table-cell></table:table-row>"
                          "<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell "
                          "table:number-columns-repeated=\"16384\" office:value-type=\"string\"><text:p>Meier</text:p>"
                          "</table:table-cell></table:table-row>"));
            },
            import(Exchange::Format::Ods) },
        { "ODS: 500,000 rows of one cell repeated to the header's 16,384 columns",
            [](const QString& p) {
                ods(p, [](QIODevice& d) {
                    // "Name" plus 16,383 repeated cells gives the header 16,384 columns. The
                    // 500,000 rows that follow each repeat one cell 16,384 times, which makes
                    // 8,192,000,000 cells.
                    d.write("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Name</text:p>"
                            "</table:table-cell><table:table-cell table:number-columns-repeated=\"16383\" "
                            "office:value-type=\"string\"><text:p>Feld</text:p></table:table-cell></table:table-row>");
                    repeat(d,
                        "<table:table-row><table:table-cell table:number-columns-repeated=\"16384\" "
                        "office:value-type=\"string\"><text:p>Meier</text:p></table:table-cell></table:table-row>",
                        500000);
                });
            },
            import(Exchange::Format::Ods) },
        { "CSV: UTF-8, 3,000 records, one Windows-1252 byte after 64 KB",
            [](const QString& p) {
                // The record lines are 22 to 25 bytes long, so the 2,900 records before the odd
                // line take about 71,400 bytes. The lone non-UTF-8 byte therefore comes after the
                // first 64 KB.
                QByteArray csv = "Aktennummer;Name\r\n";
                for (int i = 1; i <= 3000; ++i) {
                    csv += "A-" + QByteArray::number(i) + ";Müller Jörg ß\r\n";
                    if (i == 2900)
                        csv += "A-2900b;M\xE4ller\r\n";
                }
                writeFile(p, csv);
            },
            import(Exchange::Format::Text) },
        { "CSV: UTF-16 LE without a byte-order mark, 2 lines (40 bytes)",
            [](const QString& p) {
                const QString text = QStringLiteral("A-1;Mai\r\nA-22;Jörg\r\n");
                // Writes the UTF-16 code units in the host's byte order, which is little-endian on
                // the usual x86 and ARM hosts, with no byte-order mark: 20 characters make 40
                // bytes. There is no header line, hence headerLine false.
                writeFile(p, QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
            },
            import(Exchange::Format::Text, false) },
        { "CSV: UTF-16 LE without a byte-order mark, 200,000 records (8 MB)",
            [](const QString& p) {
                QString text = QStringLiteral("Aktennummer;Name\r\n");
                for (int i = 0; i < 200000; ++i)
                    text += QStringLiteral("A-%1;Müller Jörg\r\n").arg(i);
                writeFile(p, QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
            },
            import(Exchange::Format::Text) },
        { "CSV: 203 MB, 1,000,000 records of 200 bytes (peak)",
            [](const QString& p) {
                QFile f(p);
                if (!f.open(QIODevice::WriteOnly))
                    qFatal("cannot write");
                f.write("Aktennummer;Name;Bemerkung\r\n");
                const QByteArray remark = QByteArray("Bemerkung mit Umlauten äöü ").repeated(6);
                QByteArray block;
                for (int i = 0; i < 1000000; ++i) {
                    block += "A-" + QByteArray::number(i) + ";Müller-Lüdenscheidt;" + remark + "\r\n";
                    if (block.size() > (1 << 20)) {
                        f.write(block);
                        block.clear();
                    }
                }
                f.write(block);
            },
            import(Exchange::Format::Text) },
        { "Label data file: 20 MB of one-byte records",
            [](const QString& p) {
                // An empty table is saved first to learn the header size. After saving one empty
                // record, the bytes past the header are that record, which is then appended until
                // the file reaches about 20 MB.
                TdxMemData d;
                d.AddField(QStringLiteral("Name"), ftString, 30);
                d.Open();
                SaveToBinaryFile(d, p);
                QFile f(p);
                const qint64 header = f.size();
                d.Append();
                d.Post();
                SaveToBinaryFile(d, p);
                if (!f.open(QIODevice::ReadWrite))
                    qFatal("cannot write");
                const QByteArray record = f.readAll().mid(header);
                // Seeks to the end so the copies follow the saved record.
                f.seek(f.size());
                repeat(f, record, 20LL * 1024 * 1024 / record.size());
            },
            [](const QString& p) {
                TdxMemData d;
                d.AddField(QStringLiteral("Name"), ftString, 30);
                d.Open();
                LoadFromBinaryFile(d, p);
                return QStringLiteral("%1 records").arg(d.RecordCount());
            } },
        { "Layout: 10,000 elements named DesignText1 to DesignText10000",
            [](const QString& p) {
                // Writes a panel with one text element. It then cuts out the element's block, from
                // "  object " up to the last "end" (the panel's own), and repeats it 10,000 times
                // with the element's name replaced.
                TComponent owner;
                auto* panel = new TDesignPanel(&owner);
                auto* e = new TDesignText(&owner);
                e->SetParent(panel);
                const QString text = ComponentToString(panel);
                // The element's block, repeated under the designer's names.
                const qsizetype from = text.indexOf(QStringLiteral("  object "));
                const qsizetype to = text.lastIndexOf(QStringLiteral("end"));
                const QString block = text.mid(from, to - from);
                const QString name = e->objectName();
                QString out = text.left(from);
                for (int i = 1; i <= 10000; ++i)
                    out += QString(block).replace(name, QStringLiteral("DesignText%1").arg(i));
                writeFile(p, (out + text.mid(to)).toUtf8());
            },
            [](const QString& p) {
                QFile f(p);
                f.open(QIODevice::ReadOnly);
                const QString text = QString::fromUtf8(f.readAll());
                TComponent owner;
                auto* panel = new TDesignPanel(&owner);
                StringToComponent(text, panel);
                // The outcome counts the TDesignText objects found among the panel's descendants.
                return QStringLiteral("%1 elements").arg(panel->findChildren<TDesignText*>().size());
            } },
        { "XML 37 MB: records of 4,096 differently named fields", xmlFile(QByteArray(), namedFields(4096)),
            xmlRecords },
        { "XML 37 MB: records of 16,384 differently named fields", xmlFile(QByteArray(), namedFields(16384)),
            xmlRecords },
        { "XML 37 MB: after one of 16,384 names, each record the last name",
            xmlFile(namedFields(16384), "<record><Name>Meier</Name><Feld16382>wert</Feld16382></record>\n"),
            xmlRecords },
    };
    return all;
}

// The German texts of the language file beside the program, so messages read as a user sees them.
void useGermanTexts()
{
    // Without the language file beside the program, no lookup is installed and messages keep their
    // default texts.
    QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/tavindor.sib"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    QHash<QString, QString> texts;
    bool inside = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // Keeps the key=value lines of the [Language:Deutsch] section only. Keys are taken as they
        // stand and values trimmed; a later duplicate key replaces an earlier one.
        if (line.startsWith(u'['))
            inside = line.trimmed() == QLatin1String("[Language:Deutsch]");
        else if (inside && line.contains(u'='))
            texts.insert(line.section(u'=', 0, 0), line.section(u'=', 1).trimmed());
    }
    SetTextLookup([texts](const QString& key) { return texts.value(key); });
}

// In the case's own process: reads the file, prints "ms|peak MB|outcome".
int runCase(int index, const QString& path)
{
    useGermanTexts();
    // A case that would take the machine's memory fails instead.
    const rlimit memory { 8LL << 30, 8LL << 30 };
    setrlimit(RLIMIT_AS, &memory);
    const Case& c = cases().at(index);
    QElapsedTimer t;
    t.start();
    QString outcome;
    // Only Exception is turned into an outcome. Any other exception ends the process through
    // std::terminate, which the parent reports as failed.
    try {
        outcome = c.run(path);
    } catch (const Exception& e) {
        outcome = QStringLiteral("refused: ") + e.Message();
    }
    // simplified() turns line breaks into spaces, so the outcome stays on the one line the parent
    // splits at '|'; it is also cut to 160 characters.
    std::printf("%lld|%ld|%s\n", t.elapsed(), peakMb(), qPrintable(outcome.simplified().left(160)));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child mode, started by the loop below as "--case index path".
    if (args.size() == 4 && args.at(1) == QLatin1String("--case"))
        return runCase(args.at(2).toInt(), args.at(3));
    // The first argument is the time limit in seconds. The optional second argument runs only the
    // cases whose names contain it, ignoring case.
    const int limit = args.size() > 1 ? args.at(1).toInt() : 60;
    const QString only = args.size() > 2 ? args.at(2) : QString();
    QTemporaryDir dir;
    for (int i = 0; i < cases().size(); ++i) {
        const Case& c = cases().at(i);
        if (!only.isEmpty() && !QString::fromUtf8(c.name).contains(only, Qt::CaseInsensitive))
            continue;
        const QString path = dir.filePath(QStringLiteral("case%1").arg(i));
        // The file is made in the parent, so writing it counts toward neither the time nor the
        // peak of the case's process.
        c.make(path);
        QProcess p;
        p.start(app.applicationFilePath(), { QStringLiteral("--case"), QString::number(i), path });
        p.waitForStarted();
        QString line;
        // On timeout, the peak is read from the child's /proc entry before the kill, and it is
        // printed as a lower bound.
        if (!p.waitForFinished(limit * 1000)) {
            const long peak = peakMb(QString::number(p.processId()));
            p.kill();
            p.waitForFinished();
            line = QStringLiteral(">%1 s, peak >%2 MB, stopped").arg(limit).arg(peak);
        } else {
            // The parts after the second are joined with '|' again, because the outcome text may
            // itself contain '|'.
            const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'|');
            // A crash, or output without three parts, is reported with the exit code and the last
            // 120 characters of stderr.
            if (p.exitStatus() != QProcess::NormalExit || parts.size() < 3)
                line = QStringLiteral("failed (exit %1): %2")
                           .arg(p.exitCode())
                           .arg(QString::fromUtf8(p.readAllStandardError()).simplified().right(120));
            else
                line = QStringLiteral("%1 ms, peak %2 MB, %3").arg(parts.at(0), parts.at(1), parts.mid(2).join(u'|'));
        }
        std::printf("%-74s %s (file %.1f KB)\n", c.name, qPrintable(line), QFile(path).size() / 1024.0);
        std::fflush(stdout);
        // The source file is removed after each case, so the big files never sit on disk together.
        QFile::remove(path);
    }
    return 0;
}
