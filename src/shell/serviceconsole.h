#pragma once
// The service console: a one-shot text console for service staff, opened at
// start when the marker file "sysinit.exe" lies in the program folder (the
// marker is then erased and the program ends). With passwords on and the
// store open the login comes first and only a user holding the
// administrator's right goes on. When the store cannot open, only G, J, 0
// and the repair of an embedded database are offered: they touch only what
// the folder's owner can change anyway.
//
// Keys: 1-9 and A one settings position; B one global of a fixed list of
// the settings file's text values; C lines of the command language below;
// G the temporary folder; J a server connection test; K the page-range
// prompt; 0 closes. Every action goes to the change log whatever main 104
// says (what changed, from what, to what; never a password).
//
// Command language of key C (one command a line, each after a question):
//   CHECK               the check of every database
//   REPAIR <db>         the check and salvage of one embedded database
//   ZAP <db.table>      empties one table
//   SERVER SAVE         this folder's settings strings to the server
//   SERVER LOAD         the settings strings from the server (the old
//                       settings file kept as sysinit.ovl.old)
//   SERVER COPY         this folder's embedded databases into an empty server
//   RUN <script>        a script of the scripts folder in a sandbox that can
//                       only read and set settings positions and print
// Anything else is refused with a message (and logged).

#include "core/globals.h"
#include "store/catalog.h"
#include "store/result.h"
#include "store/store.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vn::shell {

inline constexpr auto kConsoleMarker = "sysinit.exe";

struct ConsoleIo {
    // One entry on the prompt line: the text typed, or nullopt when the
    // user escapes. `secret` entries show no typed character.
    std::function<std::optional<QString>(const QString& prompt, const QString& initial, int maxLength, bool secret)> ask;
    // What a script's print() writes.
    std::function<void(const QString& line)> print;
    // Draws the window's lines (the menu) before the key is asked.
    std::function<void(const QStringList& lines)> draw;
};

class ServiceConsole {
public:
    // `store` is null when the store could not open (the short menu).
    ServiceConsole(core::Globals& g, store::Store* store, const store::Catalog& catalog, ConsoleIo io);

    bool shortMenu() const { return m_store == nullptr; }
    // The window's lines: title, menu, bottom line with date and time.
    QStringList lines(const QDateTime& now) const;
    // The keys offered now.
    QStringList keys() const;

    // Runs one key's action; false when the console closes.
    bool key(const QString& key);
    // The loop: asks for a key until the console closes.
    void run();
    // One line of the command language (key C), after its question.
    store::Status command(const QString& line);

    // The globals key B may set.
    static const QStringList& settableGlobals();

    // The connection test of key J; default: store::testServerConnection.
    std::function<store::Status(const store::StoreConfig& config, const QString& password)> connect;
    // The libpq password file key J may add to; default: store::passFilePath().
    QString passFile;
    // Copies the embedded databases into the server (SERVER COPY); default:
    // opens the configured server and rebuilds each database from the folder.
    std::function<store::Status()> copyToServer;

private:
    bool setPosition(QChar string);
    bool setGlobal();
    bool commands();
    bool tempPath();
    bool serverTest();
    bool pageChoice();
    bool confirm(const QString& what);
    void log(const QString& command, bool ok, const QString& what);
    store::Status save();
    store::Status runScript(const QString& name);
    store::Status serverSave();
    store::Status serverLoad();

    core::Globals& m_g;
    store::Store* m_store;
    const store::Catalog& m_catalog;
    ConsoleIo m_io;
};

// The console's start: the login (when passwords are on and the store is
// open) and the administrator's right, then the console, then the marker
// erased. False when the gate refused.
bool runServiceConsole(core::Globals& g, store::Store* store, const store::Catalog& catalog, ConsoleIo io,
                       const std::function<bool()>& login);

// Whether the marker lies in the program folder; erasing it.
bool consoleMarked(const QString& home);
bool eraseConsoleMarker(const QString& home);

} // namespace vn::shell

namespace vn::shell {

// The console run of the program: Init, the store when the folder's data
// opens (else the short menu), the gate with the login asked on the
// console's prompt line, the console, the marker erased, Init 0. Answers
// the program's exit code.
int runConsoleProgram(const QString& home, ConsoleIo io);

} // namespace vn::shell
