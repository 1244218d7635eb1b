#pragma once
#include <QString>
#include <exception>
#include <string>

// The program's errors. An Exception carries the text shown to the user.
class Exception : public std::exception
{
public:
    explicit Exception(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toStdString())
    {
    }
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// Text that is not well-formed (component text, numbers).
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// A file that cannot be opened, read or written.
class EFileError : public Exception
{
public:
    using Exception::Exception;
};

// Ends an operation without any message (the user cancelled a dialog, answered No ...).
class EAbort : public Exception
{
public:
    EAbort()
        : Exception(QStringLiteral("Operation aborted"))
    {
    }
};

[[noreturn]] inline void Abort()
{
    throw EAbort();
}
