#include "store/documentset.h"
#include "store/savetransaction.h"

#include "store/catalog.h"
#include "store/datasession.h"
#include "store/dialect.h"
#include "store/sqltext.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "store/viewquery.h"
#include "store/viewwrite.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vn::store {

namespace {

// A rule names a view or field that does not exist: the kind was written
// wrong, not something a user can mend.
Status badRule(bool english, const QString& what)
{
    Q_ASSERT_X(false, "DocumentSet", qPrintable(what));
    return Status::fail(uiText(english, "單據設定錯誤: %1", "Document setup error: %1").arg(what));
}

// Whether `table` hands a new row the identity of a deleted last row: a
// table an older embedded store made, without AUTOINCREMENT. The server's
// identities and this store's new tables never do.
Result<bool> reusesRowIdentities(Store& st, const QString& table)
{
    if (st.engine() != Engine::SQLite)
        return false;
    const qsizetype dot = table.indexOf(u'.');
    const QString schema = dot < 0 ? QStringLiteral("main") : table.left(dot);
    auto q = st.exec(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'table' AND name = :t").arg(Dialect::quoted(schema)),
                     {{QStringLiteral("t"), table.mid(dot + 1)}});
    if (!q)
        return q.status();
    const bool found = q->next();
    const QString sql = found ? q->value(0).toString() : QString();
    if (Status s = st.readStatus(*q); !s)
        return s;
    return found && !sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
}

Status deletedElsewhere(bool english, const QString& number)
{
    return Status::fail(uiText(english, "單據 %1 已在其他工作站刪除,無法存檔;畫面上的資料已轉為新單據,可再存檔為新單據",
                               "The document %1 was deleted at another station and cannot be saved; the entry on screen "
                               "is now a new document and can be saved as such")
                            .arg(number));
}

// Whether `view` shows exactly the columns its writes store, of its one
// table: what was written is then what a read of it gives.
bool showsWrittenColumns(const ViewDef& view)
{
    if (!view.from.trimmed().isEmpty() && view.from.trimmed().compare(view.baseTable, Qt::CaseInsensitive) != 0)
        return false;
    for (const ViewField& f : view.fields)
        if (!f.updatable || !f.expression.isEmpty() || baseColumn(f).compare(f.name, Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

Status numberInUse(bool english, const QString& number)
{
    return Status::fail(uiText(english, "此編號已存在檔內: %1", "This number already exists within the file: %1").arg(number));
}

} // namespace

DocumentSet::DocumentSet(DataSession& session, DocumentKind kind) : m_session(session), m_kind(std::move(kind)) {}

Store& DocumentSet::store() const { return m_session.store(); }

DocumentSet::~DocumentSet()
{
    QObject::disconnect(m_follow);
}

Status DocumentSet::open() { return openSets(false); }

Status DocumentSet::openForOneNew() { return openSets(true); }

Status DocumentSet::openSets(bool empty)
{
    m_oneNew = empty;
    m_lockedTables.clear();
    auto header = m_session.openView(m_kind.headerView, Buffering::Row, empty);
    if (!header)
        return header.status();
    m_header = *header;
    if (!m_header->view().field(m_kind.numberField))
        return badRule(store().english(), m_kind.headerView + u'.' + m_kind.numberField);
    for (const LineSet& set : m_kind.lineSets) {
        const ViewDef* stored = store().catalog().view(set.view);
        ViewDef shown = stored ? *stored : ViewDef();
        shown.fields.append(set.shownFields);
        auto lines = stored && !set.shownFields.isEmpty() ? m_session.openViewDef(shown, Buffering::Table, true)
                                                          : m_session.openView(set.view, Buffering::Table, true);
        if (!lines)
            return lines.status();
        if (!(*lines)->view().field(set.numberField))
            return badRule(store().english(), set.view + u'.' + set.numberField);
        m_lines.append(*lines);
        m_takeBack.append(mayTakeBack(int(m_lines.size()) - 1));
    }
    m_takeBackHeader = mayTakeBackHeader();
    m_refuseChanged = m_kind.refuseChangedElsewhere;
    m_versionOfLines = false;
    if (!m_refuseChanged && m_kind.refuseStoredAnew) {
        auto reuses = reusesRowIdentities(store(), m_header->view().baseTable);
        if (!reuses)
            return reuses.status();
        m_refuseChanged = m_versionOfLines = *reuses;
    }
    m_session.select(m_kind.headerView);
    m_follow = QObject::connect(m_header, &Cursor::currentRowChanged, m_header, [this] { followHeader(); });
    followHeader();
    return m_linesFollow ? Status::ok() : Status::fail(uiText(store().english(), "明細無法讀取", "The lines cannot be read"));
}

Cursor* DocumentSet::lines(const QString& view) const
{
    for (Cursor* c : m_lines)
        if (c->view().name.compare(view, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

bool DocumentSet::hasPending() const
{
    if (m_header && m_header->hasPending())
        return true;
    for (const Cursor* c : m_lines)
        if (c->hasPending())
            return true;
    return false;
}

void DocumentSet::followHeader()
{
    if (m_holdLines)
        return;
    m_linesFollow = true;
    // A new document starts without lines: nothing stored belongs to it
    // yet, so there is nothing to read (lines stored under a blank number
    // by an older store are no new document's lines).
    const bool blank = m_header->hasCurrent() ? m_header->state() == RowState::Appended : m_oneNew;
    // What is stored is noted before the lines are read: a save another
    // station makes in between then refuses this one rather than being
    // overwritten unseen.
    m_readVersion.clear();
    bool versionRead = true;
    if (m_refuseChanged && m_header->hasCurrent() && !blank) {
        auto version = storedVersion(m_header->oldValue(m_kind.numberField).toString().trimmed());
        if (version)
            m_readVersion = *version;
        else
            versionRead = false;
    }
    // Edits are never dropped behind the user's back; the save refuses instead.
    for (Cursor* c : m_lines)
        if (c->hasPending() || !(blank ? c->takeStored({}) : c->requery()) || (!blank && !c->first()))
            m_linesFollow = false;
    m_linesRow = m_header->rowIdentity();
    m_linesNumber = m_header->oldValue(m_kind.numberField);
    m_linesFollow = m_linesFollow && versionRead;
}

bool DocumentSet::linesFollowHeader() const
{
    return m_linesFollow && m_header->rowIdentity() == m_linesRow
        && m_header->oldValue(m_kind.numberField) == m_linesNumber;
}

Status DocumentSet::goTo(const QString& number)
{
    if (hasPending())
        return pendingEditsStatus(store().english());
    if (number.trimmed().isEmpty())
        return m_header->requery();
    // One page read from the number on, however many documents are stored.
    auto found = m_header->requery(m_kind.numberField, number);
    if (!found)
        return found.status();
    if (*found && m_header->value(m_kind.numberField).toString() == number.trimmed())
        return Status::ok();
    return m_header->first();
}

Result<QString> DocumentSet::previewNumber() const
{
    if (!m_kind.numbering)
        return QString();
    if (!m_header->hasCurrent())
        return noCurrentRecordStatus(store().english());
    return m_kind.numbering(store(), NumberStep::Preview, {}, *m_header);
}

Status DocumentSet::appendNew()
{
    if (hasPending())
        return pendingEditsStatus(store().english());
    if (Status s = m_header->appendBlank(); !s)
        return s;
    // A document written and let go is shown to no one before its save,
    // which takes its number: nothing to preview.
    if (m_oneNew)
        return Status::ok();
    // A number the numbering cannot tell yet (no date entered) stays blank;
    // the save takes the real one or says why it cannot.
    const auto preview = previewNumber();
    if (preview && !preview->isEmpty())
        return m_header->setValue(m_kind.numberField, *preview);
    return Status::ok();
}

void DocumentSet::undo()
{
    m_header->revert(true);
    for (Cursor* c : m_lines)
        c->revert(true);
    followHeader();
}

QString DocumentSet::headerTableSql() const { return ViewQuery::baseTableSql(m_header->view()); }
QString DocumentSet::lineTableSql(int index) const { return ViewQuery::baseTableSql(m_lines[index]->view()); }

// Two stations saving one document must not read its stored lines while the
// other replaces them, and rows the effects append must not be appended
// twice: the header and line tables and the kind's held tables are held for
// the rest of the save, all taken at its start in the store's lock order.
Status DocumentSet::lockTables()
{
    // The list depends only on the kind and the open sets' views: made at
    // the first save.
    if (m_lockedTables.isEmpty()) {
        QStringList tables{headerTableSql()};
        for (int i = 0; i < m_lines.size(); ++i)
            tables.append(lineTableSql(i));
        // A held table this store does not declare (the dated counter of a
        // numbering its databases leave out) is one the save cannot write.
        for (const QString& held : m_kind.heldTables)
            if (store().catalog().table(held))
                tables.append(held);
        m_lockedTables = tables;
    }
    // The save's next statement brings their answers.
    return store().lockTables(m_lockedTables, true);
}

// Whether a header numbered `number` is stored, as the transaction sees it.
Result<bool> DocumentSet::isStored(const QString& number, qint64 rowIdentity)
{
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :no").arg(headerTableSql(), Dialect::quoted(m_kind.numberField));
    QVariantMap values{{QStringLiteral("no"), number}};
    if (rowIdentity > 0) {
        sql += QStringLiteral(" AND _rid = :rid");
        values.insert(QStringLiteral("rid"), rowIdentity);
    }
    auto q = store().exec(sql, values);
    if (!q)
        return q.status();
    return q->next();
}

// What is stored under `number`: every column of its header rows and of
// its lines, in stored order, condensed. Equal answers mean nobody wrote
// the document in between.
Result<QByteArray> DocumentSet::storedVersion(const QString& number)
{
    QList<QPair<QString, QString>> tables;
    if (!m_versionOfLines)
        tables.append({headerTableSql(), m_kind.numberField});
    for (int i = 0; i < m_lines.size(); ++i)
        tables.append({lineTableSql(i), m_kind.lineSets[i].numberField});
    return store::storedVersion(store(), tables, number);
}

Result<QByteArray> storedVersion(Store& st, const QList<QPair<QString, QString>>& tables, const QString& number)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& [table, field] : tables) {
        auto q = st.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = :no ORDER BY %3").arg(table, Dialect::quoted(field), Dialect::rowIdentity()),
                         {{QStringLiteral("no"), number}});
        if (!q)
            return q.status();
        while (q->next()) {
            const int columns = q->record().count();
            for (int c = 0; c < columns; ++c) {
                hash.addData(q->value(c).toString().toUtf8());
                hash.addData(QByteArrayView("\x1f", 1));
            }
            hash.addData(QByteArrayView("\x1e", 1));
        }
        if (Status s = st.readStatus(*q); !s)
            return s;
        hash.addData(QByteArrayView("\x1d", 1));
    }
    return hash.result();
}

// Inside the save's transaction, with the tables held: the document as
// this set read it is still what is stored.
Status DocumentSet::unchangedSinceRead(const QString& number)
{
    if (!m_refuseChanged)
        return Status::ok();
    auto now = storedVersion(number);
    if (!now)
        return now.status();
    return *now == m_readVersion ? Status::ok() : updateConflictStatus(store().english());
}

// The insert of line set `index`'s rows: its written columns (worked out
// once, the view being fixed while the set is open) and the statement
// text for a number of rows, kept for the next save.
const DocumentSet::LineInsert& DocumentSet::lineInsert(int index)
{
    if (m_inserts.size() <= index)
        m_inserts.resize(index + 1);
    LineInsert& insert = m_inserts[index];
    if (insert.ready)
        return insert;
    const ViewDef& view = m_lines[index]->view();
    QStringList columns;
    for (int f = 0; f < view.fields.size(); ++f) {
        if (!view.fields[f].updatable)
            continue;
        columns.append(Dialect::quoted(baseColumn(view.fields[f])));
        insert.fields.append(f);
    }
    insert.head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(lineTableSql(index), columns.join(QStringLiteral(", ")));
    insert.row = u'(' + QStringList(insert.fields.size(), QStringLiteral("?")).join(u',') + u')';
    insert.perStatement = std::max(1, 900 / int(std::max<qsizetype>(1, insert.fields.size())));
    insert.numberColumn = view.fieldIndex(m_kind.lineSets[index].numberField);
    insert.removeSql = QStringLiteral("DELETE FROM %1 WHERE %2 = :no").arg(lineTableSql(index), Dialect::quoted(m_kind.lineSets[index].numberField));
    insert.ready = true;
    return insert;
}

const QString& DocumentSet::LineInsert::sql(int rows, bool answerIdentities) const
{
    QString& text = texts[{rows, answerIdentities}];
    if (text.isEmpty())
        text = head + QStringList(rows, row).join(u',') + (answerIdentities ? QStringLiteral(" RETURNING _rid") : QString());
    return text;
}

// Every line stored under the given numbers goes, whoever stored it; the
// lines the sets hold now are inserted under `number`, in the order held.
Status DocumentSet::replaceLines(const QStringList& storedNumbers, const QString& number)
{
    const Dialect& dialect = store().dialect();
    // A save run again (the server ended it for a deadlock) writes anew.
    m_written = QList<std::optional<QVector<Cursor::StoredRow>>>(m_lines.size());
    for (int i = 0; i < m_lines.size(); ++i) {
        Cursor* c = m_lines[i];
        const LineInsert& insert = lineInsert(i);
        for (const QString& old : storedNumbers)
            if (Status s = store().runAhead(insert.removeSql, {{QStringLiteral("no"), old}}); !s)
                return s;
        const QList<int>& fields = insert.fields;
        if (fields.isEmpty())
            continue;
        const ViewDef& view = c->view();
        // The lines go in a few statements of many rows each, bound by
        // position (well under either engine's limit of bound values).
        // Each statement answers the row identities the store gave its rows,
        // so the set can take the lines back as written.
        bool takeBack = m_takeBack.value(i);
        QVector<Cursor::StoredRow> written;
        const int perStatement = insert.perStatement;
        const int numberColumn = insert.numberColumn;
        const int rowsHeld = c->reccount();
        if (takeBack)
            written.reserve(rowsHeld);
        QVariantList values;
        values.reserve(qsizetype(std::min(rowsHeld, perStatement)) * fields.size());
        int pending = 0;
        auto flush = [&]() -> Status {
            if (pending == 0)
                return Status::ok();
            // The values are each field's bound form already.
            auto q = store().execBound(insert.sql(pending, takeBack), std::exchange(values, {}));
            values.reserve(qsizetype(perStatement) * fields.size());
            const int rows = std::exchange(pending, 0);
            if (!q)
                return q.status();
            if (!takeBack)
                return Status::ok();
            // Identities grow row by row in the order the values list the
            // rows (SQLite's next row number, the server's identity
            // sequence), whatever order the store answers them in.
            QList<qint64> rids;
            while (q->next())
                rids.append(q->value(0).toLongLong());
            if (Status s = store().readStatus(*q); !s)
                return s;
            // An answer that does not name every row: the set reads its lines instead.
            if (rids.size() != rows) {
                takeBack = false;
                return Status::ok();
            }
            std::sort(rids.begin(), rids.end());
            const qsizetype first = written.size() - rows;
            for (int k = 0; k < rows; ++k)
                written[first + k].rid = rids[k];
            return Status::ok();
        };
        for (int r = 0; r < rowsHeld; ++r) {
            if (c->state(r) == RowState::Deleted)
                continue;
            Cursor::StoredRow stored;
            if (takeBack) {
                stored.values.reserve(fields.size());
                stored.asRead = true;
            }
            const QVector<QVariant> cells = c->valuesAt(r);
            const QVariant numberValue(number), none;
            for (int f : fields) {
                const QVariant& cell = f == numberColumn ? numberValue : f < cells.size() ? cells.at(f) : none;
                if (takeBack) {
                    bool asItself = false;
                    QVariant v = dialect.toSqlKeeping(view.fields[f].type, cell, asItself);
                    stored.values.append(asItself ? cell : dialect.readBack(view.fields[f].type, cell, v));
                    values.append(std::move(v));
                } else {
                    values.append(dialect.toSql(view.fields[f].type, cell));
                }
            }
            if (takeBack)
                written.append(std::move(stored));
            if (++pending == perStatement)
                if (Status s = flush(); !s)
                    return s;
        }
        if (Status s = flush(); !s)
            return s;
        if (takeBack)
            m_written[i] = std::move(written);
    }
    return Status::ok();
}

// Whether line set `index` can take its lines back as the save wrote them:
// nothing else writes them in the save, and its view shows exactly the
// columns written, of the one table, every line stored under the
// document's number.
bool DocumentSet::mayTakeBack(int index) const
{
    if (!m_kind.effectsKeepLines && (m_kind.effects || m_kind.otherEffects))
        return false;
    const ViewDef& view = m_lines[index]->view();
    if (!showsWrittenColumns(view))
        return false;
    const SqlText where = SqlText::parse(view.where);
    QString condition = where.sql;
    condition.remove(u' ');
    return where.names.size() == 1 && condition.compare(m_kind.lineSets[index].numberField + QStringLiteral("=?"), Qt::CaseInsensitive) == 0;
}

// Whether a new document's header can be taken back as the save wrote it:
// its view shows exactly the columns written, of the one table, and the
// kind's hooks write nothing to it or say whether they did.
bool DocumentSet::mayTakeBackHeader() const
{
    if ((m_kind.effects || m_kind.otherEffects) && !m_kind.effectsLeftHeader)
        return false;
    return showsWrittenColumns(m_header->view());
}

// The new header's row after the commit: every field as the insert bound
// it, read back as a read gives it.
std::optional<Cursor::StoredRow> DocumentSet::headerAsStored() const
{
    if (!m_headerAsWritten || !m_header->hasCurrent() || m_header->state() != RowState::Clean)
        return std::nullopt;
    const Dialect& dialect = store().dialect();
    const ViewDef& view = m_header->view();
    Cursor::StoredRow row;
    row.rid = m_header->rowIdentity();
    row.asRead = true;
    row.values.reserve(view.fields.size());
    for (int f = 0; f < view.fields.size(); ++f) {
        const QVariant value = m_header->value(f);
        bool asItself = false;
        const QVariant bound = dialect.toSqlKeeping(view.fields[f].type, value, asItself);
        row.values.append(asItself ? value : dialect.readBack(view.fields[f].type, value, bound));
    }
    return row;
}

// One save or delete: `steps` inside one transaction that holds the tables
// the document touches. On failure nothing is stored and the sets hold what
// they held before; on success the line sets, which the steps wrote
// themselves, drop their buffers.
Status DocumentSet::writeDocument(const std::function<Status()>& steps)
{
    Q_ASSERT_X(store().transactionDepth() == 0, "DocumentSet", "a save is a transaction of its own");
    if (store().transactionDepth() != 0)
        return Status::fail(QStringLiteral("DocumentSet: a save inside an open transaction"));
    // On the server a transaction ended for a deadlock is run again whole.
    const Status s = runSaveTransaction(store(), [&]() -> Status {
        if (Status locked = lockTables(); !locked)
            return locked;
        return steps();
    });
    if (!s)
        return s;
    for (Cursor* c : m_lines)
        c->revert(true);
    return Status::ok();
}

// The stored document under the entry is gone: the entry becomes a new
// document holding the same header values and lines, so nothing typed is lost.
Status DocumentSet::keepAsNew()
{
    QVariantMap header;
    for (int f = 0; f < m_header->view().fields.size(); ++f)
        header.insert(m_header->view().fields[f].name, m_header->value(f));
    QList<QList<QVariantMap>> lines;
    for (Cursor* c : m_lines) {
        QList<QVariantMap> rows;
        for (int row = 0; row < c->reccount(); ++row) {
            if (c->state(row) == RowState::Deleted)
                continue;
            QVariantMap values;
            for (int f = 0; f < c->view().fields.size(); ++f)
                values.insert(c->view().fields[f].name, c->valueAt(row, f));
            rows.append(values);
        }
        lines.append(rows);
    }
    undo();
    if (Status s = goTo({}); !s)
        return s;
    if (Status s = m_header->appendBlank(); !s)
        return s;
    if (Status s = m_header->setValues(header); !s)
        return s;
    for (int i = 0; i < m_lines.size(); ++i)
        for (const QVariantMap& values : lines[i]) {
            if (Status s = m_lines[i]->appendBlank(); !s)
                return s;
            if (Status s = m_lines[i]->setValues(values); !s)
                return s;
        }
    return m_lines.isEmpty() ? Status::ok() : m_lines.first()->first();
}

Result<QString> DocumentSet::save(const QString& numberIn)
{
    Q_ASSERT(m_header);
    m_storedLast = false;
    if (!m_header->hasCurrent())
        return noCurrentRecordStatus(store().english());
    if (!linesFollowHeader())
        return Result<QString>::fail(uiText(store().english(), "明細不屬於目前的單據,請放棄後重新輸入", "The lines do not belong to the current document; undo and enter them again"));
    // A document not yet stored has no stored lines to replace and no effect to take back.
    const bool isNew = m_header->state() == RowState::Appended;
    const QString oldNumber = isNew ? QString() : m_header->oldValue(m_kind.numberField).toString().trimmed();
    const QVariant shown = m_header->value(m_kind.numberField);
    QString number = (numberIn.isEmpty() ? shown.toString() : numberIn).trimmed();

    // The number is taken inside the save's transaction, under the
    // counter's write lock that the save holds to its end: two stations
    // never take one number, and a failed save takes it back with the rest.
    // The failure then takes it again in a write of its own and hands it
    // back as far as the numbering allows, so the counter ends as after a
    // take and a hand-back; a number already stored stays used, so the next
    // save takes another.
    const bool numbered = isNew && bool(m_kind.numbering);
    QString taken;
    bool takenInUse = false;   // a counter that does not look at documents gave a stored number
    auto failed = [&](const Status& why) -> Result<QString> {
        if (!taken.isEmpty()) {
            auto again = m_kind.numbering(store(), NumberStep::Take, {}, *m_header);
            if (again && !takenInUse && m_kind.failedNumber == DocumentKind::FailedNumber::HandedBack)
                [[maybe_unused]] const auto handedBack = m_kind.numbering(store(), NumberStep::HandBack, again->trimmed(), *m_header);
        }
        // The entry keeps the number it showed; the next save takes one again.
        if (m_header->state() == RowState::Appended && m_header->value(m_kind.numberField) != shown)
            if (Status s = m_header->setValue(m_kind.numberField, shown); !s)
                return Result<QString>::fail(why.message() + u'\n' + s.message());
        return why;
    };
    const Status blank = Status::fail(uiText(store().english(), "單號不可空白", "The document number cannot be blank"));
    if (!numbered) {
        if (number.isEmpty())
            return failed(blank);
        if (Status s = m_header->setValue(m_kind.numberField, number); !s)
            return failed(s);
    }

    bool goneElsewhere = false;
    Status written = writeDocument([&]() -> Status {
        m_headerAsWritten = false;
        if (numbered) {
            auto next = m_kind.numbering(store(), NumberStep::Take, {}, *m_header);
            if (!next)
                return next.status();
            taken = next->trimmed();
            if (!taken.isEmpty())
                number = taken;
            if (number.isEmpty())
                return blank;
            if (Status s = m_header->setValue(m_kind.numberField, number); !s)
                return s;
        }
        if (!isNew) {
            // By the row as well as the number: a document deleted and
            // stored anew under its number elsewhere is another document.
            auto stored = isStored(oldNumber, m_header->rowIdentity());
            if (!stored)
                return stored.status();
            if (!*stored) {
                goneElsewhere = true;
                return deletedElsewhere(store().english(), oldNumber);
            }
            if (Status s = unchangedSinceRead(oldNumber); !s)
                return s;
        }
        if (isNew || number != oldNumber) {
            auto inUse = isStored(number);
            if (!inUse)
                return inUse.status();
            if (*inUse) {
                takenInUse = !taken.isEmpty();
                return numberInUse(store().english(), number);
            }
        }
        if (m_kind.ahead)
            if (Status s = m_kind.ahead(store(), number); !s)
                return s;
        if (!isNew && m_kind.otherEffects)
            if (Status s = m_kind.otherEffects(store(), oldNumber, -1, true); !s)
                return s;
        if (!isNew && m_kind.effects)
            if (Status s = m_kind.effects(store(), oldNumber, -1); !s)
                return s;
        if (Status s = m_header->tableupdate(false, true); !s)
            return s;
        // Lines under the new number without a header are left from an older store.
        QStringList stored{number};
        if (!isNew && oldNumber != number)
            stored.prepend(oldNumber);
        if (Status s = replaceLines(stored, number); !s)
            return s;
        if (m_kind.otherEffects)
            if (Status s = m_kind.otherEffects(store(), number, +1, !isNew); !s)
                return s;
        if (m_kind.effects)
            if (Status s = m_kind.effects(store(), number, +1); !s)
                return s;
        m_headerAsWritten = isNew && m_takeBackHeader && (!m_kind.effectsLeftHeader || m_kind.effectsLeftHeader());
        return rememberWritten(number);
    });
    if (!written) {
        m_headerAsWritten = false;
        if (goneElsewhere)
            if (Status s = keepAsNew(); !s)
                return Result<QString>::fail(written.message() + u'\n' + s.message());
        return failed(written);
    }
    m_storedLast = true;
    if (m_oneNew) {
        m_written.clear();
        m_headerAsWritten = false;
        return number;
    }
    if (Status s = showStored(number); !s)
        return Result<QString>::fail(uiText(store().english(), "單據 %1 已存檔,但清單無法重新讀取: %2", "The document %1 is stored, but the list could not be read again: %2")
                                         .arg(number, s.message()));
    return number;
}

// After a committed save: the header's row is read again alone (fields
// this station left alone hold what another one stored, and the kind's
// effects may have written some), and each line set takes back the lines
// as written, with the identities the store gave them, without a second
// read. A new document whose kind's effects left its header as written
// takes its header back the same way. A set that cannot reads its
// lines; a header the store no longer holds under its number is sought by
// the number.
Status DocumentSet::showStored(const QString& number)
{
    QList<std::optional<QVector<Cursor::StoredRow>>> written = std::exchange(m_written, {});
    std::optional<Cursor::StoredRow> asStored = headerAsStored();
    m_headerAsWritten = false;
    const qint64 rid = m_header->rowIdentity();
    if (rid <= 0)
        return goTo(number);
    m_holdLines = true;
    Result<bool> found = true;
    if (asStored) {
        if (Status s = m_header->takeStoredRow(std::move(*asStored)); !s)
            found = s;
    } else {
        found = m_header->requeryRow(rid);
    }
    m_holdLines = false;
    if (!found)
        return found.status();
    if (!*found || m_header->value(m_kind.numberField).toString().trimmed() != number)
        return goTo(number);
    m_linesFollow = true;
    Status shown = Status::ok();
    for (int i = 0; i < m_lines.size(); ++i) {
        Cursor* c = m_lines[i];
        Status s = i < written.size() && written[i] ? c->takeStored(std::move(*written[i])) : c->requery();
        if (s && !written.value(i))
            s = c->first();
        if (!s) {
            m_linesFollow = false;
            if (shown)
                shown = s;
        }
    }
    m_linesRow = m_header->rowIdentity();
    m_linesNumber = m_header->oldValue(m_kind.numberField);
    // What this save stored is what the entry now shows.
    m_readVersion = std::exchange(m_writtenVersion, {});
    return shown;
}

// At the end of a save's steps: what the save stored, for the next edit to
// compare against (read inside the transaction, so no other station's
// write can come between).
Status DocumentSet::rememberWritten(const QString& number)
{
    m_writtenVersion.clear();
    if (!m_refuseChanged)
        return Status::ok();
    auto version = storedVersion(number);
    if (!version)
        return version.status();
    m_writtenVersion = *version;
    return Status::ok();
}

Status DocumentSet::remove()
{
    Q_ASSERT(m_header);
    m_storedLast = false;
    if (!m_header->hasCurrent())
        return noCurrentRecordStatus(store().english());
    if (m_header->state() == RowState::Appended) {
        undo();
        return Status::ok();
    }
    const QString number = m_header->oldValue(m_kind.numberField).toString().trimmed();
    Status written = writeDocument([&]() -> Status {
        if (Status s = unchangedSinceRead(number); !s)
            return s;
        if (m_kind.otherEffects)
            if (Status s = m_kind.otherEffects(store(), number, -1, true); !s)
                return s;
        if (m_kind.effects)
            if (Status s = m_kind.effects(store(), number, -1); !s)
                return s;
        m_header->revert(false);
        if (Status s = m_header->deleteCurrent(); !s)
            return s;
        if (Status s = m_header->tableupdate(false, true); !s)
            return s;
        for (int i = 0; i < m_lines.size(); ++i)
            if (Status s = store().run(QStringLiteral("DELETE FROM %1 WHERE %2 = :no")
                                           .arg(lineTableSql(i), Dialect::quoted(m_kind.lineSets[i].numberField)),
                                       {{QStringLiteral("no"), number}});
                !s)
                return s;
        return Status::ok();
    });
    if (!written) {
        // The delete mark goes; the document stays as it was fetched.
        undo();
        return written;
    }
    m_storedLast = true;
    auto deletedButUnread = [&](const Status& why) {
        return Status::fail(uiText(store().english(), "單據 %1 已刪除,但清單無法重新讀取: %2", "The document %1 is deleted, but the list could not be read again: %2")
                                .arg(number, why.message()));
    };
    // The document that followed the deleted one, or the last.
    auto found = m_header->requery(m_kind.numberField, number);
    if (!found)
        return deletedButUnread(found.status());
    if (Status s = *found ? Status::ok() : m_header->last(); !s)
        return deletedButUnread(s);
    return Status::ok();
}

} // namespace vn::store
