#pragma once
// Reading a report run's rows in a test: every row through its source,
// and a column's place by its name. A run is anything with `rows`, a
// shared pointer to its row source.

#include "reporting/rowsource.h"
#include "store/decimal.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QVariantList>
#include <vector>

namespace vn::test {

// Every row of a run, read through its source.
template <class Run>
std::vector<QVariantList> rowsOf(const Run& run)
{
    std::vector<QVariantList> out;
    auto reader = run.rows->read();
    QVariantList row;
    while (reader->next(row))
        out.push_back(row);
    EXPECT_TRUE(reader->status()) << reader->status().message().toStdString();
    return out;
}

// The place of the column `name` among a run's fields (a failure and 0 when it has none).
template <class Run>
int col(const Run& run, const char* name)
{
    const auto& f = run.rows->fields();
    for (int c = 0; c < f.size(); ++c)
        if (f[c].name == QLatin1String(name))
            return c;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// A column of every row as trimmed texts, or as numbers with `decimals` places.
template <class Run>
QStringList columnTexts(const Run& run, const char* name)
{
    QStringList out;
    const int c = col(run, name);
    for (const QVariantList& r : rowsOf(run))
        out << r[c].toString().trimmed();
    return out;
}

template <class Run>
QStringList columnNumbers(const Run& run, const char* name, int decimals = 0)
{
    QStringList out;
    const int c = col(run, name);
    for (const QVariantList& r : rowsOf(run))
        out << r[c].template value<store::Decimal>().toString(decimals);
    return out;
}

} // namespace vn::test
