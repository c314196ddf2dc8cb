#pragma once
// `gendbc`: the data-maintenance panel: a warning, a folder field, a progress
// display and three buttons. "執行維護" maintains every listed table of one
// database (opened for this station alone), empties them on "ZAP", or runs a
// typed maintenance command; "結構更新" makes a verified copy of the
// database in bak/<database>, builds it again from its definition and
// fills it from the copies the folder field names ("BAK\" the copy just
// made, "SMP\" the sample data); "離     開" closes the screen.
//
// Emptying tables and typed commands need the administrator's right and a
// confirmation, run in one transaction and are written to the change log.
// Typed commands ("@" + command, or "#" + table + "@" + command for one
// table) are the panel's own small language, never SQL:
//
//   ZAP <table>     empty a listed table
//   CHECK           the store's integrity check, reported to the user
//   REPAIR <db>     the check and salvage of the panel's embedded database
//                   (the damaged file kept as <db>.db.FIX)

#include "framework/entryfields.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace vn::framework {

class GenDbc : public QWidget {
    Q_OBJECT
public:
    GenDbc(StdForms& form, const QString& name = QStringLiteral("gendbc1"), QWidget* parent = nullptr);

    int ptablecount = 0;
    // Sets cDbcname and cTables; called at the start of both actions.
    std::function<void(GenDbc& panel)> ptablelist;
    QString cDbcname;
    QStringList cTables;     // cTable1, cTable2, …

    // Whether the user holds the administrator's right. Unset: the
    // program's one answer (core::hasAdministratorRight).
    std::function<bool()> administrator;
    // Whether a table ("st.ctm") is open in another screen of this program.
    // Unset: every other open form set's cursors are looked at.
    std::function<bool(const QString& table)> tableOpen;
    // A screen's own structure update in place of the panel's.
    std::function<store::Status(GenDbc& panel)> structureUpdate;
    // A screen over all databases: its own maintenance (texts other than a
    // typed "@" command) and structure update in place of the panel's
    // one-database runs; each answers whether it ran.
    std::function<bool(GenDbc& panel)> maintainAll;
    std::function<bool(GenDbc& panel)> updateAll;
    // A command of the panel's language against one table of cDbcname.
    store::Status runTableCommand(const QString& command, const QString& table) { return runCommand(command, table); }
    void showProgress(int n, int total) { progress(n, total); }
    // Where the copy of the database goes, and where the refill reads from.
    QString backupFolder() const;
    QString copiesFolder() const;

    GetKey* getkey1() const { return m_folder; }
    QPushButton* scmdbtn1() const { return m_maintain; }
    QPushButton* scmdbtn3() const { return m_update; }
    QPushButton* scmdbtn4() const { return m_quit; }
    QLabel* stextbox1() const { return m_percent; }

    // "1" when any listed table is open in this program, else "0".
    QString pcheckdbf();
    // Scmdbtn1: true when the maintenance ran (the screen then closes,
    // except after a typed command).
    bool maintain();
    bool update();
    void quit();

    // The percentage text after table n of N: "  50%".
    static QString progressText(int n, int total);

private:
    bool inUse();
    bool isAdmin() const;
    store::Status runCommand(const QString& command, const QString& onlyTable);
    store::Status zap(const QStringList& tables);
    store::Status repair(const QString& db);
    void progress(int n, int total);
    QString qualified(const QString& table) const;

    StdForms& m_form;
    GetKey* m_folder;
    QPushButton* m_maintain;
    QPushButton* m_update;
    QPushButton* m_quit;
    QLabel* m_percent;
    QWidget* m_bar;
};

} // namespace vn::framework
