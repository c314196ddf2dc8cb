#pragma once
// The data maintenance of all seven databases (the console `autondx`):
// maintenance of every listed table, the structure update from a copy, the
// sample load and the check of sales-document numbers in a copy. The
// functions here hold no widgets; the console screen shows what they tell
// and answers what they ask.
//
// Every run takes the seven databases for this station alone, in list order,
// and holds them to its end. Whatever replaces data makes a checked copy in
// bak/YYYYMMDD_hhmmss first; the build and fill of all seven is one
// transaction, so a failure or a cancel leaves every database as it was.

#include "core/globals.h"
#include "store/result.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

namespace vn::store {
class Store;
}

namespace vn::settings {

// The tables the console works on, database by database in its order and
// spelled as the in-use warning shows them and a one-table command matches.
struct ConsoleDatabase {
    QString spelled;
    QStringList tables;
};
const QList<ConsoleDatabase>& consoleTables();

// What a run tells and asks.
struct ConsoleIo {
    // A message in the system's message-box convention ("S…", "W…", "C…").
    std::function<void(const QString& message)> tell;
    // A "Y…" question; true for yes.
    std::function<bool(const QString& question)> ask;
    std::function<void(int done, int total)> progress;
    // Asked after every table of a long run; true stops it.
    std::function<bool()> cancelled;
    // A command of the panel's language against one table of a database.
    std::function<store::Status(const QString& db, const QString& table, const QString& command)> runCommand;
    // The administrator's right.
    std::function<bool()> administrator;
    std::function<QDateTime()> now;
};

enum class ConsoleOutcome {
    Finished,   // ran to its end
    Stopped,    // refused or declined before anything changed
    Failed,     // failed; nothing changed
};

class DataConsole {
public:
    DataConsole(core::Globals& g, store::Store& st, ConsoleIo io);

    // "執行維護" with a text that does not begin with "@".
    ConsoleOutcome maintain(const QString& text);
    // "結構更新". `sampleLoad` is the sample button's run ("SMP\").
    ConsoleOutcome structureUpdate(const QString& text, bool sampleLoad = false);
    // "載入範例": the question, then the update from the sample data.
    ConsoleOutcome loadSamples();
    // The work picture: repeated sales numbers of the copy the text names.
    ConsoleOutcome checkSalesNumbers(const QString& text);

    // Where the fill reads: an embedded copy (a folder of database files)
    // or a folder of one CSV file per table (the sample data). Empty when
    // the text names no usable folder; `error` then says why.
    QString sourceFolder(const QString& text, QString* error = nullptr) const;
    // The folder of the checked copy made before a run that replaces data.
    QString datedCopyFolder() const;
    QString latestCopyFolder() const;
    QString sampleFolder() const;

private:
    bool takeDatabases();
    void releaseDatabases();
    store::Status datedCopy();
    store::Status fill(const QString& source, bool csv, bool buildOnly);

    core::Globals& m_g;
    store::Store& m_st;
    ConsoleIo m_io;
    QStringList m_taken;
};

// The rows of one table from a CSV file with the field names as heading;
// a cell that does not convert fails naming the file, line and field.
store::Status fillTableFromCsv(store::Store& st, const QString& qualifiedTable, const QString& path);

// The seven databases built again from their definitions and, unless
// `buildOnly`, filled from `source` (an embedded copy, or with `csv` a folder
// of one CSV file per table), in one transaction; told through `io` (its
// progress, cancel and wait texts, where set).
store::Status rebuildSevenDatabases(store::Store& st, const QString& source, bool csv, bool buildOnly, const ConsoleIo& io);

// The message for a database another station holds.
QString databaseInUseMessage(const QString& spelled);

} // namespace vn::settings
