/*
 * Places source cells into rows by a caller-given column map and notes whether any non-empty value
 * fell outside it. SetColumnPlaces resets the map. placeOf asks the callback lazily and caches
 * each answer in both directions. PutCell and PutCells place values through it.
 */
#include "exchange/TableReader.h"

#include "exchange/DataRules.h"

#include <algorithm>

void TableReader::SetColumnPlaces(PlaceFn place, int columns)
{
    m_place = std::move(place);
    // Without a callback the count is ignored, so placeOf maps every column to itself.
    m_columns = m_place ? columns : -1;
    m_placeOf.clear();
    m_columnOfPlace.clear();
    m_taken.clear();
    m_dropped = false;
    // Builds m_taken in ascending order, which the lower_bound in PutCells relies on.
    for (int c = 0; c < m_columns; ++c)
        if (placeOf(c) >= 0)
            m_taken << c;
}

int TableReader::placeOf(int column)
{
    if (!m_place)
        return column;
    if (column < 0 || (m_columns >= 0 && column >= m_columns))
        return -1;
    // The first sight of column 5 grows the cache to 6 entries, each -2 until asked.
    if (column >= m_placeOf.size())
        m_placeOf.resize(column + 1, -2);
    int p = m_placeOf.at(column);
    if (p == -2) {
        // Any negative answer folds to -1, so a callback returning -2 cannot look like "not
        // asked".
        p = std::max(-1, m_place(column));
        m_placeOf[column] = p;
        if (p >= 0) {
            if (m_columnOfPlace.size() <= p)
                m_columnOfPlace.resize(p + 1, -1);
            m_columnOfPlace[p] = column;
        }
    }
    return p;
}

void TableReader::PutCell(QVector<QVariant>& cells, int column, const QVariant& value)
{
    const int p = placeOf(column);
    if (p < 0) {
        // Sticky: once set it stays until places are set again.
        m_dropped = m_dropped || !DataRules::IsEmptyCell(value);
        return;
    }
    if (cells.size() <= p)
        cells.resize(p + 1);
    cells[p] = value;
}

void TableReader::PutCells(QVector<QVariant>& cells, int column, int count, const QVariant& value)
{
    if (!m_place && count > 0) {
        if (cells.size() < column + count)
            cells.resize(column + count);
        std::fill(cells.begin() + column, cells.begin() + column + count, value);
        return;
    }
    if (m_columns < 0) {
        for (int c = column; c < column + count; ++c)
            PutCell(cells, c, value);
        return;
    }
    int put = 0;
    // With taken {2,7,9}, column 3 and count 6, only column 7 is visited; put is 1, which is less
    // than 6, so a non-empty value counts as dropped.
    for (auto it = std::lower_bound(m_taken.cbegin(), m_taken.cend(), column);
         it != m_taken.cend() && *it < column + count; ++it, ++put)
        PutCell(cells, *it, value);
    if (put < count)
        m_dropped = m_dropped || !DataRules::IsEmptyCell(value);
}
