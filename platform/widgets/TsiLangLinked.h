#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A translation container: the link between a window or data module (its owner) and the
// language texts. The language loader fills it with the texts of the owner's section and sets
// the captions, hints and lists of the owner's named objects from them. Every container that
// exists is linked, so a load without a container reaches all of them.
class TsiLangLinked : public QObject
{
    Q_OBJECT
public:
    // The container is a child of owner and goes with it.
    explicit TsiLangLinked(QObject* owner);
    ~TsiLangLinked() override;

    QObject* Owner() const { return parent(); }

    // The texts of the active language, key to text, as loaded last.
    void SetTexts(const QHash<QString, QString>& texts) { m_texts = texts; }
    // The text of key (compared with regard to case); empty when there is none.
    QString Text(const QString& key) const { return m_texts.value(key); }

    // Names of the owner's objects whose texts stay as they are (compared without regard to case).
    const QStringList& ExcludedComponents() const { return m_excluded; }
    void SetExcludedComponents(const QStringList& names) { m_excluded = names; }
    bool IsExcluded(const QString& name) const { return m_excluded.contains(name, Qt::CaseInsensitive); }

    // Every container that exists, oldest first.
    static QList<TsiLangLinked*> Linked();

private:
    QHash<QString, QString> m_texts;
    QStringList m_excluded;
};
