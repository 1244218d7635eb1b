/*
 * Keeps, per text before a trailing number, the taken numbers as disjoint, non-adjacent inclusive
 * runs in an ordered map, so that FirstFree only reads the run starting at 1. Add merges a number
 * into neighbouring runs, and Remove splits the run that holds it. Names that splitName rejects
 * are ignored by both.
 */
#include "component/NameNumbers.h"

namespace
{
// Splits "designtext12" into "designtext" and 12; false for a name without such a number.
bool splitName(const QString& name, QString& base, int64_t& number)
{
    // Walks back over the trailing ASCII digits; start ends at the first digit.
    qsizetype start = name.size();
    while (start > 0 && name.at(start - 1).unicode() >= '0' && name.at(start - 1).unicode() <= '9')
        --start;
    // The limit of 18 digits keeps number below 10^18, which fits int64_t without overflow.
    const qsizetype digits = name.size() - start;
    // More digits than any number a name is ever made with, or a leading zero.
    if (digits == 0 || digits > 18 || name.at(start) == QLatin1Char('0'))
        return false;
    number = 0;
    for (qsizetype i = start; i < name.size(); ++i)
        number = number * 10 + (name.at(i).unicode() - '0');
    base = name.left(start);
    return true;
}
} // namespace

void NameNumbers::Add(const QString& name)
{
    QString base;
    int64_t n = 0;
    if (!splitName(name, base, n))
        return;
    Runs& runs = m_runs[base];
    // The run just before the first run starting above n is the only one that can hold n. For runs
    // {1-3, 5-7}, Add("x4") extends 1-3 to 1-4, then joins 5-7 into 1-7.
    auto next = runs.upper_bound(n);
    if (next != runs.begin()) {
        auto prev = std::prev(next);
        if (prev->second >= n)
            return;
        if (prev->second == n - 1) {
            prev->second = n;
            if (next != runs.end() && next->first == n + 1) {
                prev->second = next->second;
                runs.erase(next);
            }
            return;
        }
    }
    // A map key cannot change, so a run beginning at n+1 is re-inserted starting at n: {5-7} plus
    // 4 gives {4-7}.
    if (next != runs.end() && next->first == n + 1) {
        const int64_t last = next->second;
        runs.erase(next);
        runs.emplace(n, last);
        return;
    }
    runs.emplace(n, n);
}

void NameNumbers::Remove(const QString& name)
{
    QString base;
    int64_t n = 0;
    if (!splitName(name, base, n))
        return;
    auto found = m_runs.find(base);
    if (found == m_runs.end())
        return;
    Runs& runs = *found;
    auto next = runs.upper_bound(n);
    if (next == runs.begin())
        return;
    auto run = std::prev(next);
    const int64_t first = run->first;
    const int64_t last = run->second;
    if (last < n)
        return;
    // The run is split around n: removing 4 from {1-7} leaves {1-3, 5-7}, and removing the only
    // number of a run leaves nothing.
    runs.erase(run);
    if (first < n)
        runs.emplace(first, n - 1);
    if (n < last)
        runs.emplace(n + 1, last);
    // A base with no runs left is dropped, so FirstFree sees it as fully free.
    if (runs.empty())
        m_runs.erase(found);
}

int64_t NameNumbers::FirstFree(const QString& base) const
{
    const auto found = m_runs.constFind(base);
    // If no run starts at 1, then 1 is free; otherwise it is the number after that run: {1-7, 9-9}
    // gives 8.
    if (found == m_runs.constEnd() || found->empty() || found->begin()->first != 1)
        return 1;
    return found->begin()->second + 1;
}
