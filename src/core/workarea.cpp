/*
 * Opens, locks, creates and drops tables through one data session, and builds chart tables on top
 * of that. Names in their various spellings are reduced by aliasOf to one lower-case alias, which
 * serves as the key for cursors, locks and scratch tables. Input arrives partly through shared
 * state: open reads ctablename from the globals, and createdbf reads cFld and nFldn. A lock is a
 * transaction held in m_locks, so writes made under it become permanent when unlockdb or the
 * destructor commits.
 */
#include "core/workarea.h"

#include "core/messages.h"
#include "core/names.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/viewquery.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vn::core {

using store::Status;
using store::uiText;

// Both are kept as references and must outlive this object; the destructor still uses the globals
// for its messages.
WorkAreas::WorkAreas(Globals& globals, store::DataSession& session) : m_g(globals), m_session(session) {}

WorkAreas::~WorkAreas()
{
    // Locks end with their holder; what was written under them is kept, and
    // a commit that fails is told: that work is lost and the user must know.
    for (auto it = m_locks.begin(); it != m_locks.end(); ++it)
        if (const Status s = it.value()->commit(); !s)
            msgbox(m_g, QStringLiteral("W") + uiText(m_g.english(), "%1 鎖定期間的資料無法存檔:%2", "What was written to %1 under its lock could not be saved: %2")
                                                .arg(it.key(), s.message()));
}

// Reduces the spellings of a table to one key: "db!Goods" and "main.Goods" both give "goods", and
// "/tmp/X1.dbf" gives "x1". The methods here must go through it, or a table opened under one
// spelling would not be found under another.
QString WorkAreas::aliasOf(const QString& tableOrPath)
{
    QString name = tableOrPath.trimmed();
    if (name.contains(u'/') || name.contains(u'\\'))
        name = QFileInfo(QString(name).replace(u'\\', u'/')).completeBaseName();
    const int bang = name.indexOf(u'!');
    if (bang >= 0)
        name = name.mid(bang + 1);
    const int dot = name.indexOf(u'.');
    // A name given with "!" has already lost its prefix, so a dot left in it is kept.
    if (dot >= 0 && !tableOrPath.contains(u'!'))
        name = name.mid(dot + 1);
    return name.toLower();
}

// A shared request for an alias that is already open only selects it again, keeping the existing
// cursor. An exclusive request for it is refused, even though the holder is this same session.
Status WorkAreas::open(bool exclusive)
{
    const QString name = m_g.ctablename.trimmed();
    const QString alias = aliasOf(name);
    if (m_session.isOpen(alias)) {
        if (exclusive) {
            msgbox(uiText(m_g.english(), "W檔案使用中(%1)", "WFile in use(%1)").arg(name));
            return Status::fail(uiText(m_g.english(), "檔案使用中(%1)", "File in use(%1)").arg(name));
        }
        m_session.select(alias);
        return Status::ok();
    }
    QString table = name;
    // A path stands for a scratch table in the temp database; its folder and extension play no
    // part in finding the table.
    if (name.contains(u'/') || name.contains(u'\\'))
        table = QStringLiteral("temp.") + alias;
    auto opened = m_session.openTable(table, alias);
    if (!opened) {
        // The store's own words reach the user.
        msgbox(u'S' + opened.message());
        return opened.status();
    }
    if (exclusive)
        m_exclusive.append(alias);
    return Status::ok();
}

Status WorkAreas::openfile() { return open(false); }
Status WorkAreas::openonly() { return open(true); }

// Takes the lock for the selected table and blocks until it is granted. With no table selected it
// returns without a lock, so a caller that needs certainty should ask isLocked.
void WorkAreas::lockWith(const QString& message, bool record)
{
    store::Cursor* c = m_session.selected();
    if (!c)
        return;
    const QString key = c->alias().toLower();
    // One transaction per alias: locking again is a no-op, and a single unlockdb ends the lock
    // however often it was requested.
    if (m_locks.contains(key))
        return;
    store::Store& st = m_session.store();
    // A record lock is held as the table's write lock: the store has no finer
    // lock that both engines share, and nothing holds one for long.
    Q_UNUSED(record);
    for (;;) {
        auto tx = std::make_shared<store::Transaction>(st);
        // A transaction that did not start counts as a refused lock and is tried again in the same
        // way.
        const bool held = tx->isActive() && st.lockTables({store::ViewQuery::baseTableSql(c->view())}).isOk();
        if (held) {
            m_locks.insert(key, tx);
            return;
        }
        // The failed transaction is destroyed before the message is shown, so it does not stay
        // open while the user reads; each attempt starts a new one.
        tx.reset();
        msgbox(message);
    }
}

void WorkAreas::lockfdb()
{
    lockWith(uiText(m_g.english(), "S目前檔案被鎖定,請重試", "SThe current file is locked, please try again"), false);
}

void WorkAreas::lockrdb()
{
    lockWith(uiText(m_g.english(), "S目前記錄被鎖定,請重試", "SThe current record is locked, please try again"), true);
}

Status WorkAreas::unlockdb()
{
    store::Cursor* c = m_session.selected();
    if (!c)
        return Status::ok();
    auto it = m_locks.find(c->alias().toLower());
    if (it == m_locks.end())
        return Status::ok();
    auto tx = *it;
    // The entry goes before the commit, with tx keeping the transaction alive. If the commit
    // fails, the caller gets the failure and the alias no longer counts as locked.
    m_locks.erase(it);
    return tx->commit();
}

Status WorkAreas::appenddb()
{
    store::Cursor* c = m_session.selected();
    if (!c)
        return Status::fail(uiText(m_g.english(), "沒有開啟的檔案", "No table is open"));
    // When the append fails, no lock is taken, so the caller has nothing to unlock.
    if (Status s = c->appendBlank(); !s)
        return s;
    lockrdb();
    return Status::ok();
}

// The folder and the name are joined as they stand, so _xtemppath has to end with its own
// separator. The result can be handed to createdbf, openfile or erasetemp, which get back to the
// same alias through aliasOf.
QString WorkAreas::tempfile(const QString& kind)
{
    const QString name = uniqueName();
    m_g._xalias = name;
    // Only an upper-case F makes a path.
    if (kind == u"F")
        return m_g._xtemppath + name;
    return name;
}

void WorkAreas::erasetemp(const QString& name)
{
    const QString alias = aliasOf(name);
    // The cursor is closed first, so that the table is not dropped while this session still has it
    // open.
    m_session.close(alias);
    store::Store& st = m_session.store();
    // Only an alias the catalog lists under temp. is dropped; another name is merely closed.
    if (st.catalog().table(QStringLiteral("temp.") + alias)) {
        if (const Status s = st.run(QStringLiteral("DROP TABLE IF EXISTS ") + store::Dialect::quoted(alias)); !s)
            msgbox(m_g, QStringLiteral("W") + s.message());
        // The catalog entry goes even when the drop failed; that failure is shown and not
        // returned.
        st.catalog().removeTable(QStringLiteral("temp.") + alias);
    }
    // Files of that name with any extension.
    const QFileInfo info(QString(name).replace(u'\\', u'/'));
    // A bare name has no folder to search, so the file removal is for paths only.
    if (!name.contains(u'/') && !name.contains(u'\\'))
        return;
    QDir dir = info.absoluteDir();
    const QString base = info.fileName();
    // The dot is part of the prefix, so for ab1 the files ab1.dbf and ab1.fpt go while ab12.dbf
    // stays.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files))
        if (f.fileName().startsWith(base + u'.'))
            QFile::remove(f.absoluteFilePath());
}

Status WorkAreas::createdbf(const QString& path)
{
    // Remembered because the new table is opened below and the caller's selection has to be put
    // back afterwards.
    const QString previous = m_session.selectedAlias();
    const QString alias = aliasOf(path);
    if (!store::Dialect::isIdentifier(alias))
        return Status::fail(uiText(m_g.english(), "檔名不正確: %1", "Invalid table name: %1").arg(path));
    store::TableDef def;
    def.database = QStringLiteral("temp");
    def.name = alias;
    // Captures the name, the type and the bracketed width: "tradeqty N(13,4)" gives tradeqty, N
    // and (13,4). A closing "null" or "not null" is accepted and has no effect.
    static const QRegularExpression re(QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s+([A-Za-z]+)\s*(\(\s*\d+\s*(?:,\s*\d+\s*)?\))?\s*(?:not\s+null|null)?\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    // nFldn decides how many definitions are read. One that cFld does not reach counts as empty,
    // fails the pattern and ends the call before any table is created.
    for (int i = 0; i < nFldn; ++i) {
        const QString text = i < int(cFld.size()) ? cFld[size_t(i)] : QString();
        const auto m = re.match(text);
        if (!m.hasMatch())
            return Status::fail(uiText(m_g.english(), "欄位定義不正確: %1", "Invalid field definition: %1").arg(text));
        QString type = m.captured(2).toUpper();
        if (type == u"INTEGER" || type == u"INT")
            type = QStringLiteral("I");
        // L(1) carries a width the store does not need.
        const QString notation = type == u"L" || type == u"D" || type == u"M" || type == u"I" ? type : type + m.captured(3);
        auto f = store::FieldDef::parse(m.captured(1), notation);
        if (!f)
            return Status::fail(uiText(m_g.english(), "欄位定義不正確: %1", "Invalid field definition: %1").arg(text));
        def.fields.append(*f);
    }
    store::Store& st = m_session.store();
    for (const auto& sql : st.dialect().createTable(def, true))
        if (Status s = st.run(sql); !s)
            return s;
    // The entry is added only after every statement succeeded, and before the table is opened by
    // its temp. name; erasetemp later relies on it to know what to drop.
    st.catalog().addTable(def);
    auto opened = m_session.openTable(QStringLiteral("temp.") + alias, alias);
    if (!opened)
        return opened.status();
    if (!previous.isEmpty())
        m_session.select(previous);
    return Status::ok();
}

// Copies the template's records into a new scratch table, turns the rows of dataAlias into one
// tab-separated text and stores that text in each record kept. A chartNo of 0 keeps all records.
// The steps build on each other, and a failure partway leaves the new table in place for the
// caller to erase.
Status WorkAreas::Gengraph(const QString& dataAlias, int series, const QString& categoryTitle, const QString& categoryField,
                           const QString& valueFields, const QString& outputPath, const QString& outputAlias, int chartNo)
{
    store::Cursor* data = m_session.cursor(dataAlias);
    if (!data)
        return Status::fail(uiText(m_g.english(), "沒有開啟的檔案 %1", "No table %1 is open").arg(dataAlias));
    // 1. The value fields: the text split at its first n-1 commas.
    QStringList fields;
    QString rest = valueFields;
    // With series = 2, "qty, amt, cost" gives "qty" and "amt, cost": the last entry takes all that
    // remains. Fewer commas give fewer fields.
    for (int i = 1; i < series; ++i) {
        const int comma = rest.indexOf(u',');
        if (comma < 0)
            break;
        fields.append(rest.left(comma).trimmed());
        rest = rest.mid(comma + 1);
    }
    fields.append(rest.trimmed());
    // 2. The chart template's records into a new table at the output path.
    const store::TableDef* templ = m_session.store().catalog().table(QStringLiteral("graphxy"));
    if (!templ)
        return Status::fail(uiText(m_g.english(), "找不到圖表範本 graphxy", "The chart template graphxy is missing"));
    // createdbf takes its definitions from these members, so whatever the caller had put in cFld
    // and nFldn is overwritten here.
    nFldn = int(templ->fields.size());
    cFld.clear();
    for (const auto& f : templ->fields)
        cFld.push_back(f.name + u' ' + f.notation());
    if (Status s = createdbf(outputPath); !s)
        return s;
    const QString outTable = aliasOf(outputPath);
    // The same column list serves INSERT and SELECT, so values match by name and not by the
    // physical order of the columns.
    QStringList cols;
    for (const auto& f : templ->fields)
        cols.append(store::Dialect::quoted(f.name));
    if (Status s = m_session.store().run(QStringLiteral("INSERT INTO ") + store::Dialect::quoted(outTable) + QStringLiteral(" (") + cols.join(u',')
                                         + QStringLiteral(") SELECT ") + cols.join(u',') + QStringLiteral(" FROM ")
                                         + store::ViewQuery::baseTableSql(store::DataSession::tableView(*templ)));
        !s)
        return s;
    // 3. The chart data text.
    QString text = QStringLiteral(" \t") + categoryTitle + QStringLiteral("\r\n");
    // Each row becomes a line of the category and its values as whole numbers: Jan with 12.6 and 3
    // gives Jan, 13 and 3, parted by tabs.
    for (int row = 0; row < data->reccount(); ++row) {
        text += data->valueAt(row, data->fieldIndex(categoryField)).toString();
        for (const auto& f : fields) {
            const QVariant v = data->valueAt(row, data->fieldIndex(f));
            // A Decimal is written by its own toString, without the detour through a double that
            // could lose digits of a large amount.
            const QString whole = v.metaType() == QMetaType::fromType<store::Decimal>() ? v.value<store::Decimal>().toString(0)
                                                                                       : QString::number(qRound64(v.toDouble()));
            text += u'\t' + whole;
        }
        text += QStringLiteral("\r\n");
    }
    store::Cursor* out = m_session.cursor(outTable);
    if (out && !outputAlias.isEmpty() && outputAlias.compare(outTable, Qt::CaseInsensitive) != 0) {
        // Reopen under the caller's alias.
        m_session.close(outTable);
        // A failed reopening becomes a null pointer and is reported by the check that follows.
        out = m_session.openTable(QStringLiteral("temp.") + outTable, outputAlias).valueOr(nullptr);
    }
    if (!out)
        return Status::fail(uiText(m_g.english(), "無法開啟 %1", "Cannot open %1").arg(outputPath));
    // createdbf opened the table while it was still empty and the records came in by SQL, so the
    // cursor has to read them before they can be counted.
    if (Status s = out->requery(); !s)
        return s;
    // 4. Only the chosen chart stays.
    if (chartNo != 0) {
        // Runs from the last record up, so a deletion does not shift the rows still to be visited.
        // chartNo and go count from 1 and row from 0: chartNo 2 keeps row 1, and a number beyond
        // the last record leaves none.
        for (int row = out->reccount() - 1; row >= 0; --row) {
            if (row + 1 == chartNo)
                continue;
            if (Status s = out->go(row + 1); !s)
                return s;
            if (Status s = out->deleteCurrent(); !s)
                return s;
        }
    }
    msgbox(uiText(m_g.english(), "C圖表整理中,請稍後", "CChart finishing, please wait.."));
    // 6. The chart object of every remaining record takes the data text.
    if (out->fieldIndex(QStringLiteral("olegraph")) >= 0)
        for (int row = 0; row < out->reccount(); ++row)
            if (Status s = out->setValueAt(row, out->fieldIndex(QStringLiteral("olegraph")), text); !s)
                return s;
    msgbox(uiText(m_g.english(), "C圖表整理完成", "CChart finishing is completed"));
    return Status::ok();
}

} // namespace vn::core
