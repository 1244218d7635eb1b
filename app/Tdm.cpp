#include "Tdm.h"

#include "Exceptions.h"
#include "IniFile.h"
#include "Tdm_language.h"
#include "TsiLangLinked.h"
#include "UiService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
Tdm* g_dm = nullptr;

// The path with its extension (the part of the file name from its last '.') replaced by ext.
QString ChangeFileExt(const QString& path, const QString& ext)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? path.left(dot) : path) + ext;
}
} // namespace

Tdm* dm() { return g_dm; }

Tdm::Tdm(TComponent* owner, const QString& exeName)
    : TComponent(owner),
      m_exeName(QFileInfo(exeName.isEmpty() ? QCoreApplication::applicationFilePath() : exeName).absoluteFilePath())
{
    SetName(QStringLiteral("dm"));
    m_siLang = new TsiLangLinked(this);
    m_siLang->setObjectName(QStringLiteral("siLang"));
    g_dm = this;
    PrintDialogServices::Install(this, this);
    DataModuleCreate();
}

Tdm::~Tdm()
{
    if (g_dm == this)
        g_dm = nullptr;
    if (PrintDialogServices::Offsets() == static_cast<IPrinterOffsetsStore*>(this))
        PrintDialogServices::Install(nullptr, nullptr);
}

void Tdm::DataModuleCreate()
{
    m_AppDir = QFileInfo(m_exeName).absolutePath();
    if (!m_AppDir.endsWith(QLatin1Char('/')))
        m_AppDir += QLatin1Char('/');
    m_LangFile = ChangeFileExt(m_exeName, QStringLiteral(".sib"));
}

QString Tdm::GetLangText(const QString& Key) const
{
    const QString text = m_siLang->Text(Key);
    return text.isEmpty() ? Key : text;
}

QString Tdm::GetIniFileName() const { return ChangeFileExt(m_exeName, QStringLiteral(".ini")); }

void Tdm::LoadPrinterOffsets(const QString& PrinterName, TPrinterOffsets& Offsets)
{
    Offsets = TPrinterOffsets();
    if (!IniFile::isValidSectionName(PrinterName))
        return;
    const IniFile ini(GetIniFileName());
    Offsets.Exists = ini.sectionExists(PrinterName);
    Offsets.OffsetX = ini.readInteger(PrinterName, QStringLiteral("OffsetX"), 0);
    Offsets.OffsetY = ini.readInteger(PrinterName, QStringLiteral("OffsetY"), 0);
}

void Tdm::SavePrinterOffsets(const QString& PrinterName, const TPrinterOffsets& Offsets)
{
    if (!IniFile::isValidSectionName(PrinterName))
        throw Exception(QStringLiteral("The offsets of the printer \"%1\" cannot be saved: its name cannot be a "
                                       "section name of the settings file %2")
                            .arg(PrinterName, QDir::toNativeSeparators(GetIniFileName())));
    if (!Ui().Confirm(GetLangText(QStringLiteral("str_SavePrinterSetup"))))
        return;
    IniFile ini(GetIniFileName());
    ini.writeInteger(PrinterName, QStringLiteral("OffsetX"), Offsets.OffsetX);
    ini.writeInteger(PrinterName, QStringLiteral("OffsetY"), Offsets.OffsetY);
    ini.save();
}

void Tdm::LoadLanguageFile(TsiLangLinked* Container)
{
    if (Tdm_language* language = dm_language())
        language->LoadLanguageFile(Container);
}
