#pragma once
#include "component/Component.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// An SQLite database file (the template database). Opening never creates a file: a path
// that is not an existing regular file, or a file that is not an SQLite database, is refused
// before connecting. Location stays what was asked for, also after a refusal; the owner
// decides whether to clear it.
class TSqlDatabase : public TComponent
{
    Q_OBJECT
public:
    explicit TSqlDatabase(TComponent* owner = nullptr);
    ~TSqlDatabase() override;

    QString Location() const { return m_location; }
    void SetLocation(const QString& path) { m_location = path; }

    // Connects to Location: BeforeConnect, the connection, then AfterConnect. Throws
    // Exception when the file is refused or the connection fails (AfterConnect does not run).
    void Connect();
    // BeforeDisconnect (while still connected), then closes every table and the connection.
    void Disconnect();
    bool Connected() const { return m_connected; }

    // The Qt connection (valid while connected).
    QSqlDatabase Connection() const;
    QStringList TableNames() const;
    bool HasTable(const QString& name) const; // without regard to case

    std::function<void()> BeforeConnect;
    std::function<void()> AfterConnect;
    std::function<void()> BeforeDisconnect;

    // Tables register themselves so that a disconnect closes them.
    void AttachTable(class TSqlTable* table);
    void DetachTable(class TSqlTable* table);
    void CloseDataSets();

    // Is the file an SQLite 3 database (by its header)? False for a missing or unreadable file.
    static bool IsSqliteFile(const QString& path, QString* why = nullptr);
    // Quotes an identifier for SQL ("a""b").
    static QString QuoteIdent(const QString& name);
    // What SQLite reported, in the user's words (never the driver's own text); names the column
    // where SQLite does.
    static QString ErrorText(const class QSqlError& error);

Q_SIGNALS:
    void ConnectedChanged(bool connected);

private:
    QString m_location;
    QString m_connectionName;
    bool m_connected = false;
    QList<class TSqlTable*> m_tables;
};
