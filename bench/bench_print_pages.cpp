// Not a timing: prints every template of the given template databases, so that
// bench/compare-print-pages can hold the drawing of two builds against each other pixel by pixel.
// For each template: two and a half sheets of records into a PDF at 300 pixels per inch, page 1
// drawn into an image at the job's resolution, and page 1 as the print dialog's preview draws it
// at screen resolution (the painter scaled down, antialiased).
// Usage: bench_print_pages <folder> <database.tdbd>...
#include "Tdm.h"
#include "Tdm_templates.h"
#include "base/Screen.h"
#include "data/TdxMemData.h"
#include "printing/PrintAllocator.h"
#include "sql/SqlTable.h"
#include "widgets/UiService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

namespace
{
// Closing one database for the next asks; nothing here may wait in a dialog.
class Unattended : public UiService
{
public:
    bool Confirm(const QString&, Answer) override { return true; }
    void ShowError(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    void ShowMessage(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return QString(); }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return QString(); }
};

// Digits and letters (the outlined half of the alphabet too), umlauts, texts of every length.
void fillRecords(TdxMemData* mem, int n)
{
    mem->Close();
    mem->Open();
    const QString names[] = { QStringLiteral("Müller-Lüdenscheidt"), QStringLiteral("Özdemir"),
        QStringLiteral("Strauß"), QStringLiteral("Schuster"), QStringLiteral("Ng"),
        QStringLiteral("Wolkenkratzerbaumeisterin von Hohenzollern-Sigmaringen") };
    for (int i = 1; i <= n; ++i) {
        mem->Append();
        QString code = QString::number(qint64(i) * 104729 % 3656158440062976LL, 36).toUpper();
        code = code.rightJustified(10, QLatin1Char('0')).right(10);
        mem->SetFieldValue(1, code);
        mem->SetFieldValue(2, names[i % 6] + QStringLiteral(" %1").arg(i));
        mem->SetFieldValue(3, i % 5 == 0 ? QString() : QStringLiteral("Anna-Lena %1").arg(i % 97));
        mem->SetFieldValue(4, QString::number(2018 + i % 20));
        mem->SetFieldValue(5, QStringLiteral("Einkauf und Ablage %1").arg(i));
        mem->Post();
    }
    mem->First();
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepPrintBuffersOnHeap();
    QApplication app(argc, argv);
    Screen::SetPixelsPerInch(96);
    Unattended ui;
    UiService::install(&ui);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <database.tdbd>...\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    QTemporaryDir dir;
    Tdm module(nullptr, dir.path() + QStringLiteral("/tavindor"));
    Tdm_templates templates;
    TLabelPrint* job = templates.LabelPrint();
    job->SetDeviceResolution(300);
    for (int a = 2; a < argc; ++a) {
        const QFileInfo source(QString::fromLocal8Bit(argv[a]));
        const QString db = dir.filePath(source.fileName());
        QFile::remove(db);
        if (!QFile::copy(source.absoluteFilePath(), db)) {
            std::fprintf(stderr, "missing %s\n", argv[a]);
            return 1;
        }
        module.OpenTemplateFile(db);
        QList<int> ids;
        TSqlTable* list = templates.tTemplates();
        for (list->First(); !list->Eof(); list->Next())
            ids << list->FieldValue(list->FieldByName(QStringLiteral("ID"))).toInt();
        for (const int id : ids) {
            templates.SelectTemplate(id);
            fillRecords(templates.MemLabel(), int(job->LabelsPerPage() * 5 / 2) + 1);
            job->Refresh();
            const QString base = out.filePath(source.completeBaseName() + QStringLiteral("-%1").arg(id));
            job->PrintToPdf(base + QStringLiteral(".pdf"), 1, job->PageCount());
            job->PageImage(1, dtPrint).save(base + QStringLiteral("-page.png"));

            const double scale = double(Screen::PixelsPerInch()) / job->Resolution();
            const QSize paper = job->PaperSizeDevice();
            QImage preview(QSizeF(QSizeF(paper) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            preview.fill(Qt::white);
            QPainter p(&preview);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(scale, scale);
            job->UpdatePages();
            job->RenderPage(p, 1, dtPreview);
            p.end();
            preview.save(base + QStringLiteral("-preview.png"));
            std::printf("%s: %d pages\n", qPrintable(QFileInfo(base).fileName()), job->PageCount());
        }
        module.CloseTemplateFile();
    }
    return 0;
}
