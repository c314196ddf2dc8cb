/*
 * Turns rows of a field table into working parts: grid columns and their edit mask for document
 * lines, and bound controls or look-up rules for header fields. editMask and gridColumns walk the
 * same rows in the same order without skipping any, so position n in the mask belongs to column n
 * of the grid.
 */
#include "framework/fieldtable.h"

#include "core/numberpictures.h"
#include "framework/entryfields.h"
#include "framework/lookup.h"

namespace vn::framework {

QString editMask(std::span<const LineColumn> columns)
{
    QString mask;
    // Rows that are editable, read-only and editable give "101". Hidden columns get their digit
    // too; leaving them out would shift the mask against the grid.
    for (const LineColumn& c : columns)
        mask += c.editable ? u'1' : u'0';
    return mask;
}

QList<GridColumn> gridColumns(std::span<const LineColumn> columns, const core::NumberPictures& pictures,
                              const std::function<QVariant(int row, const QString& column)>& shows,
                              const std::function<QString(const QString&)>& caption)
{
    QList<GridColumn> out;
    for (const LineColumn& c : columns) {
        const QString name = QLatin1String(c.field);
        // Captions hold Chinese text and need UTF-8 decoding, unlike the field names, which are
        // read as Latin-1.
        const QString written = QString::fromUtf8(c.caption);
        GridColumn col{name, caption ? caption(written) : written};
        switch (c.picture) {
        case ColumnPicture::Number: col.picture = QStringLiteral("99999"); break;
        case ColumnPicture::Quantity: col.picture = pictures.cQtypic; break;
        case ColumnPicture::Price: col.picture = pictures.cPripic; break;
        case ColumnPicture::Amount: col.picture = pictures.cAmopic; break;
        case ColumnPicture::Text: break;
        }
        // This comes after the switch so that a fixed picture overrides the one chosen by kind.
        if (c.fixedPicture)
            col.picture = QLatin1String(c.fixedPicture);
        col.chars = c.chars;
        col.hidden = c.hidden;
        // The callback outlives this loop, so it captures copies of `shows` and `name`. A computed
        // column gets no callback when `shows` is empty.
        if (c.computed && shows)
            col.shows = [shows, name](int row) { return shows(row, name); };
        if (c.picker)
            col.lookup = lookupRule(QLatin1String(c.picker), QLatin1String(c.table), name, QLatin1String(c.order));
        out.append(col);
    }
    return out;
}

LookupSpec lookupRule(const HeaderField& f)
{
    LookupSpec r;
    r.pshowform = QLatin1String(f.picker);
    r.pshowselect = QLatin1String(f.table);
    r.pshowkey = QLatin1String(f.key);
    // With no order in the table, the rule keeps whatever pshoworder it was constructed with.
    if (f.order)
        r.pshoworder = QLatin1String(f.order);
    return r;
}

FGetKey* lookupField(QWidget* parent, const QString& alias, const HeaderField& f, const QString& caption, bool mainKey)
{
    auto* box = new FGetKey(f.controlName(), parent, caption);
    box->rule().pshowform = QLatin1String(f.picker);
    box->rule().pshowselect = QLatin1String(f.table);
    box->rule().pshowkey = QLatin1String(f.key);
    if (f.order)
        box->rule().pshoworder = QLatin1String(f.order);
    box->rule().pmainkey = mainKey;
    // The control is named by controlName but bound by fieldName, so a row with its own `name`
    // still reads and writes `field`.
    if (!alias.isEmpty())
        box->text1()->bind(alias, f.fieldName());
    return box;
}

GetKey* entryField(QWidget* parent, const QString& alias, const HeaderField& f, const QString& caption)
{
    auto* entry = new GetKey(f.controlName(), parent, caption);
    if (!alias.isEmpty())
        entry->text1()->bind(alias, f.fieldName());
    return entry;
}

} // namespace vn::framework
