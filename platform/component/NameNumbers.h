#pragma once
#include <QHash>
#include <QString>
#include <cstdint>
#include <map>

// The numbers that end a set of names (in lower case), kept as runs per text before the
// number, so that the first free number of a text costs O(log n) however many are taken.
// Only numbers written as QString::number writes them count ("x01" is not "x1").
class NameNumbers
{
public:
    void Add(const QString& name);
    void Remove(const QString& name);
    // The smallest n >= 1 for which base followed by n is not among the names. The base is in
    // lower case and does not end in a digit.
    int64_t FirstFree(const QString& base) const;

private:
    using Runs = std::map<int64_t, int64_t>; // first number of a run -> its last
    QHash<QString, Runs> m_runs;
};
