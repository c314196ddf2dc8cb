#pragma once
// The rows a report runs over: a plain in-memory table that a print window
// fills from its cursor (or builds itself) and hands to the report output;
// as a row source it is read from memory.
// Column names are matched without regard to case, as layouts and export
// scripts name them. Values are held in the field's value type (QString,
// Decimal, QDate, bool, int); `set` coerces through the field definition.
// They are stored by column in that type (a text shared, a number as its
// units, a date as its day), not as a QVariant each, and read back as the
// same values; a value handed in another form than its field's is kept as
// it was given and read back so.

#include "reporting/rowsource.h"
#include "store/decimal.h"
#include "store/fielddef.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

namespace vn::reporting {

class ReportTable : public RowSource {
public:
    ReportTable() = default;
    explicit ReportTable(QList<store::FieldDef> fields);

    const QList<store::FieldDef>& fields() const override { return m_fields; }
    // Marks are row numbers.
    std::unique_ptr<RowReader> read(const QVariant& mark = {}, const QList<int>& only = {}) const override;
    int columnCount() const { return int(m_fields.size()); }
    int rowCount() const { return m_rowCount; }
    // Index of the column, or -1.
    int column(QStringView name) const;

    // Appends a row of empty values and returns its index.
    int appendRow();
    // Appends a row given in column order; missing trailing values are empty.
    // A value its field refuses fails with the field's message and appends nothing.
    store::Status appendRow(QVariantList values);
    // Appends a row whose values already are their fields' values (the
    // types `coerce` answers, within their widths), one per field, as when a
    // book copies columns of the same definitions from the store: nothing is
    // converted or checked.
    void appendTypedRow(const QVariantList& values);
    // Sets one value that already is its field's value, as `appendTypedRow`
    // takes it: a text of a C or M field, a Decimal at an N field's scale, a
    // date of a D field. Nothing is converted or checked.
    void setTyped(int row, int column, const QString& text);
    void setTyped(int row, int column, const store::Decimal& number);
    void setTyped(int row, int column, const QDate& date);
    // A text of a C or M field given as the store holds it, in UTF-8.
    void setTypedUtf8(int row, int column, QByteArrayView text);
    store::Status set(int row, int column, const QVariant& value);
    store::Status set(int row, QStringView name, const QVariant& value);

    QVariant value(int row, int column) const;
    QVariant value(int row, QStringView name) const;
    QVariantList row(int r) const;
    // The row's values into `out`, whose room is used again.
    void readRow(int r, QVariantList& out) const;

private:
    // One column's values in its field's type: texts (C, M) or numbers
    // (N as units at the field's scale, D as the Julian day, L, I); a value
    // in another form stays as given, by row.
    // Values are kept in blocks of a fixed size (the first grows up to it),
    // so a growing table copies no more than its first block and a block
    // freed by one book serves the next.
    template <class T>
    class Blocks {
    public:
        T& operator[](int i) { return m_blocks[std::size_t(i) >> kShift][std::size_t(i) & kMask]; }
        const T& operator[](int i) const { return m_blocks[std::size_t(i) >> kShift][std::size_t(i) & kMask]; }
        void append(T value)
        {
            // The first block grows with the table, so that the many small
            // tables of a batch (one slip each) take no more than they hold;
            // a table past it takes each further block's room at once.
            if (m_blocks.empty() || m_blocks.back().size() == kBlock) {
                m_blocks.emplace_back();
                m_blocks.back().reserve(m_blocks.size() > 1 ? kBlock : kFirst);
            }
            m_blocks.back().push_back(std::move(value));
        }

    private:
        static constexpr int kShift = 10;
        static constexpr std::size_t kBlock = std::size_t(1) << kShift, kMask = kBlock - 1, kFirst = 16;
        std::vector<std::vector<T>> m_blocks;
    };
    // A column's texts are written one after another into pages of
    // characters; a row holds where its text stands (a null text has no size).
    struct TextAt {
        quint32 page = 0;
        quint32 offset = 0;
        qint32 size = -1;
    };
    class TextPages {
    public:
        // Room for `size` characters, and where it stands.
        char16_t* room(qsizetype size, TextAt* at);
        QString text(const TextAt& at) const;

    private:
        // Pages grow from a small first one up to kPage characters.
        static constexpr qsizetype kFirstPage = 256, kPage = 32768;
        std::vector<std::vector<char16_t>> m_pages;
    };
    struct Column {
        Blocks<TextAt> texts;
        TextPages pages;
        Blocks<qint64> numbers;
        QHash<int, QVariant> others;
    };
    void storeText(int row, int column, QStringView text, bool null);
    void store(int row, int column, const QVariant& value);
    void keepOther(int row, int column, const QVariant& value) { m_columns[column].others.insert(row, value); }
    void forgetOther(int row, int column)
    {
        if (!m_columns[column].others.isEmpty())
            m_columns[column].others.remove(row);
    }

    QList<store::FieldDef> m_fields;
    std::vector<Column> m_columns;
    int m_rowCount = 0;
};

// A report prepared from a report window's fields (reportform.h): its
// rows, the layout's variables and the layout.
struct PreparedReport {
    ReportTable rows;
    QVariantMap variables;
    QString layout;
    // The message when there is nothing to print; empty where an empty
    // report is printed as it is.
    QString emptyMessage;
    // Whether the selection held rows before the print options dropped
    // some (an emptied selection still prints).
    bool selected = false;
    // The statement that read the rows, with its values (for measuring it
    // against the same statement run elsewhere).
    QString sql;
    QVariantMap params;
};

// The text a value shows as in lists and exports: dates as YYYY-MM-DD (empty
// for the empty date), logicals as "T"/"F", decimals with their scale.
QString displayText(const QVariant& value);

} // namespace vn::reporting
