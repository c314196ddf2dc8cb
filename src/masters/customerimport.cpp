#include "masters/customerimport.h"

#include "core/changelog.h"
#include "core/cp950.h"
#include "masters/customers.h"
#include "masters/importfile.h"
#include "schema/st.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QRegularExpression>
#include <QSet>

#include <utility>

namespace vn::masters {

using store::FieldDef;
using store::FieldType;
using store::Result;
using store::Status;
using store::uiText;

namespace {

ImportSlot slotOf(const FieldDef& f)
{
    ImportSlot s;
    s.field = f.name;
    switch (f.type) {
    case FieldType::C: s.type = QStringLiteral("C"); s.length = f.width; break;
    case FieldType::M: s.type = QStringLiteral("C"); s.length = 250; break;
    case FieldType::N: s.type = QStringLiteral("N"); s.length = f.width; s.decimals = f.decimals; break;
    case FieldType::D: s.type = QStringLiteral("D"); s.length = 8; break;
    case FieldType::I: s.type = QStringLiteral("I"); s.length = 4; break;
    case FieldType::L: s.type = QStringLiteral("L"); s.length = 1; break;
    }
    return s;
}

// The field a mapped column is read as: a memo as C(250).
FieldDef columnField(const FieldDef& f)
{
    if (f.type != FieldType::M)
        return f;
    FieldDef c = f;
    c.type = FieldType::C;
    c.width = 250;
    return c;
}

const store::TableDef& ctmTable()
{
    static const store::TableDef def = schema::MakeTable_CTM();
    return def;
}

QString extensionOf(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Txt: return QStringLiteral(".TXT");
    case ImportKind::Csv: return QStringLiteral(".CSV");
    case ImportKind::Xls: return QStringLiteral(".XLS");
    case ImportKind::None: break;
    }
    return {};
}

// A date as import files write it: YYYYMMDD, YYYY-MM-DD or YYYY/MM/DD;
// blank or all zeros is the empty date.
Result<QVariant> dateValue(bool english, const FieldDef& f, const QVariant& raw)
{
    if (raw.metaType().id() == QMetaType::QDate)
        return raw;
    const QString s = raw.toString().trimmed();
    if (s.isEmpty() || s == u"00000000")
        return QVariant(QDate());
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    QDate d;
    if (s.size() == 8 && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); })) {
        d = QDate(s.left(4).toInt(), s.mid(4, 2).toInt(), s.mid(6, 2).toInt());
    } else if (const auto m = separated.match(s); m.hasMatch()) {
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    }
    if (!d.isValid())
        return f.coerce(s, english);   // the field's own refusal
    return QVariant(d);
}

// One value of the file as its field stores it; texts are cut at a
// character boundary, everything else must fit.
Result<QVariant> fieldValue(bool english, const FieldDef& f, const QVariant& raw)
{
    switch (f.type) {
    case FieldType::C:
    case FieldType::M: {
        const QString text = raw.metaType().id() == QMetaType::QDate ? raw.toDate().toString(QStringLiteral("yyyyMMdd"))
                                                                       : raw.toString();
        return f.coerce(core::leftCp950(text, f.width), english);
    }
    case FieldType::D: return dateValue(english, f, raw);
    default: return f.coerce(raw.metaType().id() == QMetaType::QDate ? QVariant(raw.toDate().toString(Qt::ISODate)) : raw, english);
    }
}

QString lineText(bool english, int line, const QString& field, const QString& message)
{
    if (english)
        return field.isEmpty() ? QStringLiteral("line %1: %2").arg(line).arg(message)
                               : QStringLiteral("line %1, %2: %3").arg(line).arg(field, message);
    return field.isEmpty() ? QStringLiteral("第%1行: %2").arg(line).arg(message)
                           : QStringLiteral("第%1行 %2: %3").arg(line).arg(field, message);
}

// A first worksheet row naming the columns is a heading, not a customer.
bool isHeadingRow(const ImportRow& row)
{
    if (row.values.isEmpty())
        return false;
    const QString first = row.values.first().toString().trimmed();
    return first.compare(u"ctmno", Qt::CaseInsensitive) == 0 || first == u"客戶代號";
}

} // namespace

QList<ImportSlot> customerFieldList()
{
    QList<ImportSlot> out;
    for (const FieldDef& f : ctmTable().fields)
        out.append(slotOf(f));
    return out;
}

Result<ImportSlot> acceptSlotField(bool english, const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return ImportSlot{};
    for (const FieldDef& f : ctmTable().fields) {
        if (f.name.compare(n, Qt::CaseInsensitive) != 0)
            continue;
        if (protectedCustomerFields().contains(f.name))
            return Result<ImportSlot>::fail(
                uiText(english, "此欄位由交易累計,不可匯入: ", "This field is kept by the transactions and cannot be imported: ") + f.name);
        return slotOf(f);
    }
    return Result<ImportSlot>::fail(uiText(english, "客戶基本資料無此欄位，請重新輸入", "The customer record has no such field; please type another"));
}

Result<ImportOutcome> importCustomers(const core::Globals& g, store::Store& st, const ImportRequest& request,
                                      const ImportProgress& progress)
{
    const bool english = g.english();
    if (request.kind == ImportKind::None)
        return Result<ImportOutcome>::fail(uiText(english, "須選擇標準型態", "Choose the file kind"));
    if (!request.path.toUpper().contains(extensionOf(request.kind)))
        return Result<ImportOutcome>::fail(uiText(english, "所選擇匯入的檔案,與選擇的標準型態不一致,無法匯入",
                                                  "The file chosen does not match the file kind; nothing was imported"));

    // The columns: slot 1, then every filled slot in order.
    QList<FieldDef> columns{*ctmTable().field(QStringLiteral("ctmno"))};
    QSet<QString> taken{QStringLiteral("ctmno")};
    for (const QString& typed : request.slots) {
        auto slot = acceptSlotField(english, typed);
        if (!slot)
            return slot.status();
        if (slot->field.isEmpty())
            continue;
        if (taken.contains(slot->field))
            return Result<ImportOutcome>::fail(uiText(english, "欄位建立已有重複，請檢查", "A field is mapped twice; please check ")
                                               + typed.trimmed());
        taken.insert(slot->field);
        columns.append(columnField(*ctmTable().field(slot->field)));
    }

    // The rows are checked and written in one pass inside one transaction,
    // handed over by the reader one at a time and written a chunk at a time,
    // so a run holds no more of the file than a chunk of rows (and a hash
    // of each customer number), whatever its size. The first refused row stops the writing; the checks go on,
    // so the refusal lists every bad row, and the transaction is rolled
    // back, so a refused file leaves st!ctm as it was.
    QStringList problems;

    // A chunk of kBatch checked rows is looked up on file by at most one
    // statement and its new customers go in by one multi-row insert (one prepared
    // statement for every full chunk; 200 rows of at most 20 columns stay
    // far below either engine's parameter limit), customers on file by one
    // prepared update each.
    constexpr int kBatch = 200;
    QStringList names, marks, sets;
    for (const FieldDef& f : columns) {
        names.append(f.name);
        marks.append(QStringLiteral("?"));
        if (f.name != u"ctmno")
            sets.append(f.name + QStringLiteral(" = ?"));
    }
    const QString valuesRow = u'(' + marks.join(u", ") + u')';
    auto repeated = [](const QString& item, int count) {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out.append(item);
        return out.join(u", ");
    };
    auto insertSql = [&](int count) -> QString {
        return QStringLiteral("INSERT INTO st.ctm (") + names.join(u", ") + QStringLiteral(") VALUES ") + repeated(valuesRow, count);
    };
    auto onFileSql = [&](int count) -> QString {
        return QStringLiteral("SELECT ctmno FROM st.ctm WHERE ctmno IN (") + repeated(QStringLiteral("?"), count) + u')';
    };
    const QString batchSql = insertSql(kBatch);
    const QString batchOnFileSql = onFileSql(kBatch);
    const QString updateSql = QStringLiteral("UPDATE st.ctm SET ") + sets.join(u", ") + QStringLiteral(" WHERE ctmno = ?");
    const QString failed = uiText(english, "存檔不成功,請重存!", "The save failed; please save again!");
    const QString cancelled = uiText(english, "匯入已取消,未存入任何資料", "The import was cancelled; nothing was stored");

    ImportOutcome outcome;
    store::Transaction tx(st);
    if (!tx)
        return Result<ImportOutcome>::fail(failed + u'\n' + tx.status().message());
    // Which customers may be on file is told by a hash of each number on
    // file and of each the run has written (a few bytes a customer, where
    // the numbers themselves would take a hundred); a chunk that holds a
    // customer whose hash is known asks the table which of those it holds.
    QSet<size_t> known;
    {
        auto q = st.exec(QStringLiteral("SELECT ctmno FROM st.ctm"));
        if (!q)
            return Result<ImportOutcome>::fail(failed + u'\n' + q.message());
        while (q->next())
            known.insert(qHash(q->value(0).toString(), 0));
    }
    QVariantList pending;        // the values of the new customers not inserted yet
    int pendingFirst = 0, pendingLast = 0, pendingRows = 0;   // their lines, for the message of a failure
    auto flush = [&]() -> Status {
        if (pendingRows == 0)
            return Status::ok();
        auto q = st.execPositional(pendingRows == kBatch ? batchSql : insertSql(pendingRows), pending);
        pending.clear();
        pendingRows = 0;
        if (!q)
            return Status::fail(failed + u'\n' + (english ? QStringLiteral("lines %1-%2: ").arg(pendingFirst).arg(pendingLast)
                                                            : QStringLiteral("第%1-%2行: ").arg(pendingFirst).arg(pendingLast))
                                + q.message());
        return Status::ok();
    };
    // The checked rows waiting for their chunk to fill.
    struct Checked {
        QVariantList values;
        int line = 0;
    };
    QList<Checked> chunk;
    // The chunk written: which of its customers are on file (stored before,
    // or earlier in the file) is asked once for the whole chunk.
    auto writeChunk = [&]() -> Status {
        if (chunk.isEmpty())
            return Status::ok();
        QVariantList keys;
        for (const Checked& c : std::as_const(chunk))
            if (known.contains(qHash(c.values.first().toString(), 0)))
                keys.append(c.values.first());
        QSet<QString> onFile;
        if (!keys.isEmpty()) {
            auto q = st.execPositional(keys.size() == kBatch ? batchOnFileSql : onFileSql(int(keys.size())), keys);
            if (!q)
                return Status::fail(failed + u'\n' + q.message());
            while (q->next())
                onFile.insert(q->value(0).toString());
        }
        for (Checked& c : chunk) {
            const QString key = c.values.first().toString();
            if (onFile.contains(key)) {
                if (request.mode == ImportMode::Ignore) {
                    ++outcome.skipped;
                    continue;
                }
                ++outcome.replaced;
                if (sets.isEmpty())
                    continue;
                // The customer may be one of this chunk's rows still waiting.
                if (Status s = flush(); !s)
                    return s;
                QVariantList params = c.values.mid(1);
                params.append(key);
                if (auto q = st.execPositional(updateSql, params); !q)
                    return Status::fail(failed + u'\n' + lineText(english, c.line, {}, q.message()));
                continue;
            }
            if (pendingRows == 0)
                pendingFirst = c.line;
            pendingLast = c.line;
            pending.append(c.values);
            ++pendingRows;
            onFile.insert(key);
            known.insert(qHash(key, 0));
            ++outcome.added;
        }
        chunk.clear();
        return flush();
    };
    // One checked row queued: its chunk is written once full.
    auto write = [&](const QVariantList& values, int line) -> Status {
        chunk.append({values, line});
        if (chunk.size() < kBatch)
            return Status::ok();
        return writeChunk();
    };

    const bool exact = request.kind == ImportKind::Csv;
    QVariantList values;
    // One row of the file checked and, while no row was bad, written.
    auto take = [&](ImportRow& row, int total) -> Status {
        const int r = outcome.rows++;
        if (progress && r % 200 == 0 && !progress(r, std::max(total, r + 1)))
            return Status::fail(cancelled);
        for (const ImportProblem& p : std::as_const(row.problems))
            problems.append(lineText(english, p.line, p.column >= 0 && p.column < columns.size() ? columns[p.column].name : QString(),
                                     p.message));
        if (row.values.size() > columns.size() || (exact && row.values.size() != columns.size())) {
            problems.append(lineText(english, row.line, {},
                                     english ? QStringLiteral("%1 values where the map has %2").arg(row.values.size()).arg(columns.size())
                                             : QStringLiteral("有%1個值,欄位設定為%2個").arg(row.values.size()).arg(columns.size())));
            row.values = {};
            return Status::ok();
        }
        values.clear();
        bool good = true;
        for (int c = 0; c < columns.size(); ++c) {
            auto v = fieldValue(english, columns[c], c < row.values.size() ? row.values[c] : QVariant(QString()));
            if (!v) {
                problems.append(lineText(english, row.line, columns[c].name, v.message()));
                values.append(QVariant());
                good = false;
                continue;
            }
            values.append(*v);
        }
        row.values = {};
        if (values.first().toString().trimmed().isEmpty()) {
            problems.append(lineText(english, row.line, QStringLiteral("ctmno"), uiText(english, "客戶代號空白", "the customer number is blank")));
            good = false;
        }
        if (good && problems.isEmpty())
            return write(values, row.line);
        return Status::ok();
    };
    Status read = Status::ok();
    if (request.kind == ImportKind::Txt) {
        QList<int> widths;
        for (const FieldDef& f : columns)
            widths.append(f.type == FieldType::D ? 8 : f.type == FieldType::I ? 4 : f.width);
        read = readFixedWidthRows(english, request.path, widths, take);
    } else if (request.kind == ImportKind::Csv) {
        read = readCsvImportRows(english, request.path, take);
    } else {
        bool first = true;
        read = readWorkbookRows(english, request.path, [&](ImportRow& row, int rowsInAll) {
            // A first row naming the columns is a heading, not a customer.
            if (std::exchange(first, false) && isHeadingRow(row))
                return Status::ok();
            return take(row, rowsInAll > 0 ? rowsInAll - 1 : 0);
        });
    }
    if (!read)
        return read;
    if (!problems.isEmpty())
        return Result<ImportOutcome>::fail(uiText(english, "匯入檔案有誤,未存入任何資料:\n", "The file has errors; nothing was stored:\n")
                                           + problems.join(u'\n'));
    if (Status s = writeChunk(); !s)
        return s;
    if (progress && !progress(outcome.rows, outcome.rows))
        return Result<ImportOutcome>::fail(cancelled);
    if (Status s = st.gatherStatistics({QStringLiteral("st.ctm")}); !s)
        return Result<ImportOutcome>::fail(failed + u'\n' + s.message());
    if (Status s = tx.commit(); !s)
        return Result<ImportOutcome>::fail(failed + u'\n' + s.message());
    const QString counts = QStringLiteral("rows=%1 added=%2 replaced=%3 skipped=%4")
                               .arg(outcome.rows).arg(outcome.added).arg(outcome.replaced).arg(outcome.skipped);
    // The log never fails the import that has been stored.
    (void)core::insertlog(g, QStringLiteral("ctmin"), QString(), QStringLiteral("匯入"), QStringLiteral("OK"), {}, {},
                          QStringLiteral("DBF"), counts);  // logged
    return outcome;
}

} // namespace vn::masters
