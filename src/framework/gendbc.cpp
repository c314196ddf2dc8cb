/*
 * Builds the maintenance panel and runs its two long actions, maintain() and update(). In their
 * one-database form both let ptablelist fill cDbcname and cTables, refuse when inUse() finds a
 * listed table open in this program, and then hold the database through acquireExclusive until the
 * work ends. Typed commands pass through runCommand(), which leads to zap() or repair(). Results
 * travel back as store::Status, where a failure with an empty message means the user declined and
 * no box is shown. After a full run the form is released; after a failure it stays open.
 */
#include "framework/gendbc.h"
#include "core/tablerepair.h"

#include "core/changelog.h"
#include "core/messages.h"
#include "core/settingpositions.h"
#include "framework/dbrebuild.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>

namespace vn::framework {

namespace {

// The leading letter is a marker for core::msgbox and not part of the sentence, so it has to stay
// first in both languages.
QString inUseMessage(bool english)
{
    return store::uiText(english, "W本系統目前有使用使用中,請使用者離線後,再執行", "WThis system users, the user is offline, and then perform");
}

QString adminMessage(bool english)
{
    return store::uiText(english, "W本功能需要系統管理者權限", "WThis function needs the administrator's right");
}

} // namespace

GenDbc::GenDbc(StdForms& form, const QString& name, QWidget* parent) : QWidget(parent ? parent : &form), m_form(form)
{
    setObjectName(name);
    auto* layout = new QGridLayout(this);
    struct T { const char* name; const char* zh; const char* en; };
    const T texts[] = {
        {"slabel1", "注   意", "NOTE"},
        {"slabel2", "執行本功能,系統必需於專用狀況下,", "run the function,need for Exclusive"},
        {"slabel3", "請確認無使用者,進入本系統,否則會", "please check no user enter the system"},
        {"slabel4", "造成資料遺失,產生系統程式錯誤.", "Cause loss of data,result system errors"},
    };
    int row = 0;
    for (const T& t : texts) {
        auto* l = new QLabel(store::uiText(m_form.g().english(), t.zh, t.en), this);
        l->setObjectName(QLatin1String(t.name));
        layout->addWidget(l, row++, 0, 1, 3);
    }
    m_folder = new GetKey(QStringLiteral("getkey1"), this, store::uiText(m_form.g().english(), "暫存目錄", "Temp path"));
    // The default is followed by 60 blanks, so whoever reads this field must trim it first;
    // copiesFolder() and maintain() both do.
    m_folder->text1()->setText(QStringLiteral("BAK\\") + QString(60, u' '));
    layout->addWidget(m_folder, row++, 0, 1, 3);
    m_percent = new QLabel(this);
    m_percent->setObjectName(QStringLiteral("stextbox1"));
    m_percent->setFrameShape(QFrame::Box);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The bar is a child of the label and sits in no layout, so progress() can set its geometry
    // freely in the label's own coordinates.
    m_bar = new QWidget(m_percent);
    m_bar->setObjectName(QStringLiteral("shape2"));
    m_bar->setAutoFillBackground(true);
    QPalette pal = m_bar->palette();
    pal.setColor(QPalette::Window, palette().color(QPalette::Highlight));
    m_bar->setPalette(pal);
    m_bar->resize(0, 0);
    layout->addWidget(m_percent, row++, 0, 1, 3);
    m_maintain = new QPushButton(store::uiText(m_form.g().english(), "執行維護", "Maintain"), this);
    m_maintain->setObjectName(QStringLiteral("scmdbtn1"));
    m_update = new QPushButton(store::uiText(m_form.g().english(), "結構更新", "Data update"), this);
    m_update->setObjectName(QStringLiteral("scmdbtn3"));
    m_quit = new QPushButton(store::uiText(m_form.g().english(), "離     開", "Quit"), this);
    m_quit->setObjectName(QStringLiteral("scmdbtn4"));
    layout->addWidget(m_maintain, row, 0);
    layout->addWidget(m_update, row, 1);
    layout->addWidget(m_quit, row, 2);
    connect(m_maintain, &QPushButton::clicked, this, [this] { maintain(); });
    connect(m_update, &QPushButton::clicked, this, [this] { update(); });
    connect(m_quit, &QPushButton::clicked, this, &GenDbc::quit);
}

// Whole-number division drops the fraction: 1 of 3 gives 33 and the text "  33%", while 3 of 3
// gives " 100%". A total of zero gives "   0%" instead of dividing by zero.
QString GenDbc::progressText(int n, int total)
{
    const int pct = total > 0 ? n * 100 / total : 0;
    return QString::number(pct).rightJustified(4) + u'%';
}

// The bar takes the same share of the label's current width: in a label 200 pixels wide, table 1
// of 4 gives 50 pixels.
void GenDbc::progress(int n, int total)
{
    m_percent->setText(progressText(n, total));
    const int width = total > 0 ? m_percent->width() * n / total : 0;
    m_bar->setGeometry(0, 0, width, m_percent->height());
}

// An empty result means the catalog has no such table in cDbcname. pcheckdbf() passes over such a
// table, while zap() treats it as a failure.
QString GenDbc::qualified(const QString& table) const
{
    const store::TableDef* t = m_form.env().store.catalog().table(cDbcname.trimmed() + u'.' + table.trimmed());
    return t ? t->qualifiedName() : QString();
}

// Looks only inside this program; use by other stations is left to acquireExclusive(). It reads
// cTables, so with an empty list the answer is "0".
QString GenDbc::pcheckdbf()
{
    for (const QString& table : cTables) {
        const QString q = qualified(table);
        if (q.isEmpty())
            continue;
        // When tableOpen is set it replaces the scan of open forms completely, so a "no" from it
        // moves on to the next table.
        if (tableOpen) {
            if (tableOpen(q))
                return QStringLiteral("1");
            continue;
        }
        for (QWidget* w : QApplication::allWidgets()) {
            auto* f = qobject_cast<StdForms*>(w);
            // The panel's own form is left out, as its cursors would otherwise block its own
            // maintenance; released forms no longer count.
            if (!f || f == &m_form || f->isReleased())
                continue;
            for (const QString& alias : f->session().aliases())
                if (store::Cursor* c = f->session().cursor(alias); c && c->view().baseTable.compare(q, Qt::CaseInsensitive) == 0)
                    return QStringLiteral("1");
        }
    }
    return QStringLiteral("0");
}

bool GenDbc::isAdmin() const
{
    if (administrator)
        return administrator();
    return core::hasAdministratorRight(m_form.g());
}

bool GenDbc::inUse()
{
    return pcheckdbf() == u"1";
}

// Empties all the given tables or none: each early return leaves before the commit. It checks
// neither right nor confirmation, so callers must have done both.
store::Status GenDbc::zap(const QStringList& tables)
{
    store::Store& st = m_form.env().store;
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    for (const QString& table : tables) {
        // The name placed in the DELETE text comes from the catalog entry, not from what was
        // typed, and an unknown table stops the run here.
        const QString q = qualified(table);
        if (q.isEmpty())
            return store::Status::fail(store::uiText(m_form.g().english(), "沒有資料表 ", "No table ") + table);
        if (store::Status s = st.run(QStringLiteral("DELETE FROM ") + q); !s)
            return s;
    }
    if (store::Status s = tx.commit(); !s)
        return s;
    // Logged only after the commit, one entry per table, so a failed run leaves no entry for data
    // that is still there.
    for (const QString& table : tables)
        core::insertlog(m_form.g(), m_form.windowTitle(), cDbcname, QStringLiteral("gendbc"), QStringLiteral("ZAP"), table);
    return store::Status::ok();
}

// Runs one typed command. A non-empty onlyTable limits ZAP to that table and also serves as its
// default: with onlyTable "ctm", "ZAP" and "ZAP ctm" mean the same, while "ZAP cti" is refused.
// The caller must already hold the database exclusively.
store::Status GenDbc::runCommand(const QString& command, const QString& onlyTable)
{
    // mid(1) cuts off the marker letter, because maintain() puts its own "W" in front of every
    // failure message it shows.
    if (!isAdmin())
        return store::Status::fail(adminMessage(m_form.g().english()).mid(1));
    // Runs of blanks collapse, so "  zap   ctm " becomes "zap" and "ctm". The verb is then
    // upper-cased, but the table name is compared as typed and must match the case used in
    // cTables.
    const QStringList words = command.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return store::Status::ok();
    const QString verb = words.first().toUpper();
    if (verb == u"ZAP") {
        const QString table = words.size() > 1 ? words.at(1) : onlyTable;
        if (table.isEmpty() || !cTables.contains(table) || (!onlyTable.isEmpty() && table != onlyTable))
            return store::Status::fail(store::uiText(m_form.g().english(), "沒有資料表 ", "No table ") + table);
        if (core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "Y確定清除資料表所有資料?", "YEmpty every record of the table?") + u' ' + table) != core::Answer::Yes)
            return store::Status::fail(QString());
        // A "no" above returns a failure without text, which callers take as a silent stop.
        return zap({table});
    }
    if (verb == u"REPAIR")
        return repair(words.size() > 1 ? words.at(1) : cDbcname);
    return store::Status::fail(store::uiText(m_form.g().english(), "無法執行的指令:", "Unknown command: ") + command);
}

// The check and salvage of this panel's database, held for this station
// alone by the maintenance; the damaged file is kept beside the new one.
store::Status GenDbc::repair(const QString& dbIn)
{
    core::Globals& g = m_form.g();
    const QString db = dbIn.trimmed().toLower();
    // The name must be this panel's database and also one the catalog knows, because it becomes
    // part of the file name below.
    if (db != cDbcname.trimmed().toLower() || !store::Catalog::databaseNames().contains(db))
        return store::Status::fail(store::uiText(g.english(), "只能修復這個畫面的資料庫 ", "Only this screen's database can be repaired: ") + cDbcname);
    if (core::msgbox(g, store::uiText(g.english(), "N確定檢查並修復資料庫 %1?", "NCheck and repair the database %1?").arg(db)) != core::Answer::Yes)
        return store::Status::fail(QString());
    store::Store& st = m_form.env().store;
    const int answer = core::FixTable(g, st.catalog(), &st, QDir(st.config().dataDir).absoluteFilePath(db + QStringLiteral(".db")), 1, 1);
    // Written before the answer is tested, so an attempt that failed is logged too, with its
    // number.
    core::insertlog(g, m_form.windowTitle(), cDbcname, QStringLiteral("gendbc"), QStringLiteral("REPAIR"), QString::number(answer));
    if (answer < 0)
        return store::Status::fail(store::uiText(g.english(), "資料庫 %1 沒有修復", "The database %1 was not repaired").arg(db));
    return store::Status::ok();
}

// Decides by the folder field's text: "@" starts a typed command, otherwise maintainAll takes over
// if set, and otherwise the one-database run follows, where "ZAP", "DEMO" and "#table@command"
// have their own effect. Any other text, such as the default "BAK\", just walks the tables.
bool GenDbc::maintain()
{
    // Must come first: the in-use test, the exclusive hold and the table loop all depend on the
    // name and list it sets.
    if (ptablelist)
        ptablelist(*this);
    const bool used = inUse();
    const QString text = m_folder->text1()->text().trimmed();
    if (text.startsWith(u'@')) {
        const QString cmd = text.mid(1).trimmed();
        // "@QUIT" touches no data, so it is answered before any hold is taken, and the form stays
        // open.
        if (cmd.compare(QLatin1String("QUIT"), Qt::CaseInsensitive) == 0) {
            core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S結束資料維護", "SComplete the data maintenance"));
            return true;
        }
        // A command may empty a table: like every other branch that removes
        // data, it runs only while no other station has the database open.
        store::Store& st = m_form.env().store;
        const QString db = cDbcname.trimmed();
        // The hold is not even requested when a table is in use here, so this branch has nothing
        // to release.
        if (used || !st.acquireExclusive(db)) {
            core::msgbox(m_form.g(), inUseMessage(m_form.g().english()));
            return false;
        }
        const store::Status s = runCommand(cmd, {});
        // Released before the result is shown, so a message box left open does not keep other
        // stations out.
        st.releaseExclusive(db);
        if (s)
            core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S完成", "SComplete ") + cmd + store::uiText(m_form.g().english(), "指令,請繼續<@QUIT結束>", " command,please continue<@QUIT>"));
        else if (!s.message().isEmpty())
            core::msgbox(m_form.g(), QStringLiteral("W") + s.message());
        // The form stays open after a typed command, with the focus back in the field for the next
        // one.
        m_form.refreshForm();
        m_form.focusObject(QStringLiteral("form1.") + objectName() + QStringLiteral(".getkey1"));
        return s.isOk();
    }
    // The handler runs before any exclusive hold is taken here, and its answer is returned
    // unchanged.
    if (maintainAll)
        return maintainAll(*this);
    store::Store& st = m_form.env().store;
    if (used || !st.acquireExclusive(cDbcname.trimmed())) {
        core::msgbox(m_form.g(), inUseMessage(m_form.g().english()));
        return false;
    }
    bool ok = true;
    // The whole text must be exactly "ZAP" in capitals. The right and the confirmation are checked
    // here since this path calls zap() directly and not through runCommand().
    if (text == u"ZAP") {
        if (!isAdmin()) {
            core::msgbox(m_form.g(), adminMessage(m_form.g().english()));
            ok = false;
        } else if (core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "Y確定清除所有資料表的資料?", "YEmpty every record of every listed table?")) != core::Answer::Yes) {
            ok = false;
        } else {
            QStringList tables;
            // HELPVN keeps its rows in this sweep; all other listed tables go into one
            // transaction.
            for (const QString& t : cTables)
                if (t != u"HELPVN")
                    tables.append(t);
            if (store::Status s = zap(tables); !s) {
                core::msgbox(m_form.g(), QStringLiteral("W") + s.message());
                ok = false;
            }
        }
    }
    const int total = int(cTables.size());
    // n counts from 1 so that the last table brings the display to 100%. After a refused or failed
    // ZAP, ok is false and the loop is skipped.
    for (int n = 1; ok && n <= total; ++n) {
        const QString& table = cTables.at(n - 1);
        if (text == u"DEMO")
            core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "Y範例資料產生", "YSample data generation"));
        if (text.startsWith(u'#') && text.contains(u'@')) {
            // For "#ctm@ZAP" the "@" is at position 4, so mid(1, 3) gives "ctm" and the rest after
            // the "@" gives "ZAP". The command runs when the loop reaches that table; a name not
            // in cTables runs nothing.
            const QString name = text.mid(1, text.indexOf(u'@') - 1);
            if (name == table)
                if (store::Status s = runCommand(text.mid(text.indexOf(u'@') + 1), table); !s && !s.message().isEmpty())
                    core::msgbox(m_form.g(), QStringLiteral("W") + s.message());
        }
        // The store keeps its indexes current and removes deleted rows at
        // once: packing and re-indexing leave nothing to do per table.
        progress(n, total);
    }
    // Reached on success and failure alike, so each path that took the hold also gives it back.
    st.releaseExclusive(cDbcname.trimmed());
    if (!ok)
        return false;
    core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S資料索引完成", "SCompletion of the data index"));
    m_form.release();
    return true;
}

// "BAK\" and "SMP\" are recognised in any case. Other text is a path relative to the data folder:
// "OLD\A" becomes OLD/A below it, while an absolute path is kept as it is.
QString GenDbc::copiesFolder() const
{
    const core::Globals& g = m_form.g();
    const QString text = m_folder->text1()->text().trimmed();
    if (text.compare(QLatin1String("BAK\\"), Qt::CaseInsensitive) == 0)
        return backupFolder();
    if (text.compare(QLatin1String("SMP\\"), Qt::CaseInsensitive) == 0)
        return QDir(g.home).filePath(QStringLiteral("SMP"));
    QString path = text;
    // Must precede the QDir calls, since on Linux a backslash is an ordinary character in a file
    // name.
    path.replace(u'\\', u'/');
    const QString data = g.dataDir.isEmpty() ? QDir(g.home).filePath(QStringLiteral("data")) : g.dataDir;
    return QDir::cleanPath(QDir(data).absoluteFilePath(path));
}

// One folder per database, so the copies of two databases do not mix.
QString GenDbc::backupFolder() const
{
    return QDir(m_form.g().home).filePath(QStringLiteral("bak/") + cDbcname.trimmed());
}

// Unlike in maintain(), the all-databases handler comes before ptablelist, so it starts without
// the list being refreshed.
bool GenDbc::update()
{
    if (updateAll)
        return updateAll(*this);
    if (ptablelist)
        ptablelist(*this);
    store::Store& st = m_form.env().store;
    const QString db = cDbcname.trimmed();
    if (inUse() || !st.acquireExclusive(db)) {
        core::msgbox(m_form.g(), inUseMessage(m_form.g().english()));
        return false;
    }
    store::Status s;
    // A screen's own update runs inside the exclusive hold taken above, and the release below
    // covers it too.
    if (structureUpdate) {
        s = structureUpdate(*this);
    } else {
        core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "C資料整理中,請稍後!", "CData compilation, please wait!"));
        // The rebuild starts only once the backup has succeeded. The backup goes to backupFolder()
        // whatever the field says; the refill reads copiesFolder(), which is the same place only
        // for "BAK\".
        s = backupDatabase(st, db, backupFolder());
        if (s) {
            core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "C資料回覆中請稍後!", "CPlease wait data reply!"));
            s = rebuildDatabase(st, db, copiesFolder(), [this](int n, int total) { progress(n, total); });
        }
    }
    st.releaseExclusive(db);
    if (!s) {
        // Nothing has changed; the previous copy is still in its folder.
        core::msgbox(m_form.g(), QStringLiteral("W") + s.message());
        return false;
    }
    core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S資料結構更新完成", "SData structure update is complete"));
    m_form.release();
    return true;
}

void GenDbc::quit()
{
    cDbcname.clear();
    cTables.clear();
    m_form.release();
}

} // namespace vn::framework
