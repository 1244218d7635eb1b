/*
 * Keeps the one installed text lookup in a function-local static and builds user texts from it:
 * LangText looks a key up and fills its placeholders, falling back to the key with its arguments,
 * while SystemErrorText maps errno values to keys.
 */
#include "base/LangText.h"

#include <cerrno>

namespace
{
TextLookup& lookup()
{
    static TextLookup installed;
    return installed;
}
} // namespace

QString FillLangText(const QString& text, const QStringList& args)
{
    QString out;
    out.reserve(text.size());
    qsizetype next = 0;
    // With args {"a","b"}, "%2 of %1" gives "b of a" and "%s, %s" gives "a, b". "%0", a number
    // past the args, or %s once the args are used up stay as written; %1 to %9 do not advance the
    // %s counter. Inserted args are never scanned again.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 1 < text.size()) {
            const QChar p = text.at(i + 1);
            qsizetype n = -1;
            if (p.isDigit() && p.digitValue() >= 1)
                n = p.digitValue() - 1;
            else if ((p == QLatin1Char('s') || p == QLatin1Char('d')) && next < args.size())
                n = next++;
            if (n >= 0 && n < args.size()) {
                out += args.at(n);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

TextLookup SetTextLookup(TextLookup l)
{
    // The previous lookup is returned so a caller can install its own for a while and then restore
    // it.
    TextLookup before = std::move(lookup());
    lookup() = std::move(l);
    return before;
}

QString LangText(const char* key, const QStringList& args)
{
    const QString k = QString::fromLatin1(key);
    const QString text = lookup() ? lookup()(k) : QString();
    if (text.isEmpty())
        return args.isEmpty() ? k : k + QStringLiteral(" (") + args.join(QStringLiteral(", ")) + QLatin1Char(')');
    return FillLangText(text, args);
}

QString LangTextOrEmpty(const QString& key)
{
    return lookup() ? lookup()(key) : QString();
}

QString ValueWord(const QString& name)
{
    const QString text = LangTextOrEmpty(QStringLiteral("pval_") + name);
    return text.isEmpty() ? name : text;
}

QString SystemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return LangText("sys_disk_full");
    case EACCES:
    case EPERM:
        return LangText("sys_no_permission");
    case ENOENT:
        return LangText("sys_not_found");
    case EISDIR:
        return LangText("sys_is_folder");
    case ENOTDIR:
        return LangText("sys_not_folder");
    case EROFS:
        return LangText("sys_read_only");
    case EIO:
        return LangText("sys_io_error");
    default:
        return LangText("sys_other", { QString::number(error) });
    }
}
