#pragma once
// A document on its screen: the header editing set (every document of the
// kind, row buffering) and the line and allocation sets of the header's
// current document (table buffering), kept together.
//
// The line sets follow the header: whenever the header's current row
// changes (a move, a refresh, a new blank document) they are queried again
// with the header's current number and stand on their first row. Moves are
// made while nothing is pending; a line set that still holds edits when the
// header moves keeps them, and a save then refuses, so lines are never
// stored under another document's number.
//
// A new document gets its number from the kind's numbering: previewed when
// the document starts, taken when it is saved (inside the save's own
// transaction, under the counter's lock that the save holds to its end, so
// two stations never take one number). What becomes of the number when the
// save fails is the kind's `failedNumber`: handed back (the numbering gives a
// taken number again only while no later one was taken, otherwise it stays
// used) or left used, a gap in the series. A kind numbered by the user
// stores the number typed.
//
// Saving writes the document whole, in one transaction of its own, the last
// save winning (a kind may refuse instead, see refuseChangedElsewhere): the header row (the fields this station changed; those it
// left alone keep what is stored, so a payment recorded meanwhile stays),
// then every line stored under the document's old and new number replaced
// by the lines the sets hold now (whoever stored the old ones, and lines
// left behind by a document deleted long ago), and the kind's effects: the
// effect of the stored document is taken back and that of the new one
// applied, both read from what is stored inside the transaction. A document
// another station deleted meanwhile is not written; a new number already
// stored is refused. On any failure nothing is stored and the sets keep
// what the user entered, to be mended and saved again.
//
// What a document moves (stock, credit, balances) is the kind's effects
// hook; this set knows only headers and lines.

#include "store/cursor.h"
#include "store/numberstep.h"
#include "store/result.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vn::store {

class DataSession;
class Store;

// One line or allocation set: its view, and the field that carries the
// document number (the field the view's parameter is compared with).
struct LineSet {
    QString view;
    QString numberField;
    // Fields the entry shows beside the stored ones, each an expression the
    // store computes as it reads the lines (a name looked up by a code);
    // they are never written.
    QList<ViewField> shownFields = {};
};


struct DocumentKind {
    QString headerView;
    QString numberField;           // the header's key, the number of every line
    QList<LineSet> lineSets;
    // Tables the effects and the numbering write that must be held for the
    // whole save, so two stations never append one row twice ("st.dgoods")
    // and never each hold a table the other waits for (the numbering's
    // counter, a settled document's table); the header and line tables are
    // always held. All are locked at the save's start, in the store's lock
    // order.
    QStringList heldTables;
    // The effects of the stored document numbered `number`, run inside the
    // save's transaction: direction -1 takes them back (before the document
    // is written), +1 applies them (after). A failure fails the whole save.
    std::function<Status(Store& store, const QString& number, int direction)> effects;
    // Effects that must see the stored balances before `effects` moves
    // them (a moving-average cost reads the stock before it changes), run
    // just before `effects` in both directions. `revising`: the document was
    // stored before (an edit's take-back and new version, a delete), not new.
    std::function<Status(Store& store, const QString& number, int direction, bool revising)> otherEffects;
    // Another document the save makes along and names (the sale that a
    // counter receipt settles), written inside the save's transaction once
    // the number is checked and before this document is written, again on
    // every attempt; what it sets in the line sets (the other document's
    // number) is stored with this one, and stays there after a failed save.
    std::function<Status(Store& store, const QString& number)> ahead;
    // Neither hook writes the line tables: after a save the line sets take
    // back the lines as the save wrote them, with the identities the store
    // gave them, instead of reading them again. (A kind without hooks
    // needs no saying.)
    bool effectsKeepLines = false;
    // For a kind whose effects may write the header row (a sale settles its
    // open balance): whether the last run of the hooks left the document's
    // header row as the save wrote it. A new document's header is then
    // taken back as written instead of being read again. Unset, a kind with
    // hooks has its new header read again. Whoever wraps the hooks in more
    // writes to the header sets it anew.
    std::function<bool()> effectsLeftHeader;
    // An edit or delete of a document that another station saved or
    // deleted since this set read it is refused with the store's update
    // conflict, instead of the last save winning: the header row and the
    // lines stored under its number must still be those that were read.
    bool refuseChangedElsewhere = false;
    // The last save wins, but a document another station deleted and
    // stored anew under its number is never overwritten, even where the
    // header table hands a new row the identity of a deleted last one (as
    // the tables of an older store do): there the lines as read must still
    // be those stored, so any save of them elsewhere refuses this one with
    // the update conflict. (The header is left out: other documents keep
    // some of its fields up to date, a receipt's settlement, a print mark.)
    bool refuseStoredAnew = false;
    // The kind's numbering: Preview and Take answer the next number for the
    // header row as it stands (its date), empty where the user types the
    // number; HandBack gives `number` back. Empty: the user types it.
    std::function<Result<QString>(Store& store, NumberStep step, const QString& number, const Cursor& header)> numbering;
    // The number a failed save had taken.
    enum class FailedNumber {
        HandedBack,   // given back, so the next save takes it again where no later one was taken
        StaysUsed,    // left used: the next save takes the one after
    };
    FailedNumber failedNumber = FailedNumber::HandedBack;
};

// What is stored under `number` in each (table, number field) pair: every
// column of every row, in stored order, condensed. Two equal answers mean
// nobody wrote those rows in between; the refusal of a document changed
// elsewhere compares them.
Result<QByteArray> storedVersion(Store& store, const QList<QPair<QString, QString>>& tables, const QString& number);

class DocumentSet {
public:
    DocumentSet(DataSession& session, DocumentKind kind);
    ~DocumentSet();
    DocumentSet(const DocumentSet&) = delete;
    DocumentSet& operator=(const DocumentSet&) = delete;

    // Opens the header set with row buffering and then every line set with
    // table buffering, filled for the header's first document.
    Status open();
    // Opens the sets empty, for one new document that is written and then
    // let go (a receipt made along with a sale): nothing stored is read
    // before it, and its save does not read the sets again afterwards, so
    // the set is done with once that save commits.
    Status openForOneNew();

    const DocumentKind& kind() const { return m_kind; }
    Cursor* header() const { return m_header; }
    Cursor* lines(int index = 0) const { return m_lines.value(index); }
    Cursor* lines(const QString& view) const;

    bool hasPending() const;

    // Refreshes the header set and goes to the document numbered `number`,
    // or to the first one when it is gone. Refused while edits are pending.
    Status goTo(const QString& number);
    // Starts a new document: a blank header row holding the previewed
    // number (blank when the numbering cannot tell it yet, e.g. before the
    // date of a date-numbered kind is entered, and for one new document
    // opened to be written and let go), and no lines.
    Status appendNew();
    // The number a new document would be stored under now (empty where the
    // user types it); for a screen to show after the date is entered.
    Result<QString> previewNumber() const;
    // Drops every pending edit and fetches the current document's lines again.
    void undo();

    // Stores the current document and answers the number it is stored
    // under: for a new document the number taken from the kind's
    // numbering, otherwise `number` as typed (the header's number when
    // empty), filled into the header and every line. Afterwards the sets
    // stand on the stored document. On failure nothing is stored, the sets
    // keep what was entered, and the message says why; a document another
    // station deleted meanwhile stays on screen as a new document.
    Result<QString> save(const QString& number = {});
    // Whether the last save or delete committed: its failure then says only
    // that the list could not be read again afterwards.
    bool lastWriteCommitted() const { return m_storedLast; }
    // Deletes the current document with its stored lines and takes back its
    // effects; then stands on the document that followed it, or the last.
    Status remove();

private:
    Store& store() const;
    Status openSets(bool empty);
    void followHeader();
    bool linesFollowHeader() const;
    Status lockTables();
    // Whether a header is stored under the number (and, given one, as that row).
    Result<bool> isStored(const QString& number, qint64 rowIdentity = 0);
    Result<QByteArray> storedVersion(const QString& number);
    Status unchangedSinceRead(const QString& number);
    Status rememberWritten(const QString& number);
    Status replaceLines(const QStringList& storedNumbers, const QString& number);
    struct LineInsert {
        bool ready = false;
        QList<int> fields;        // the view's written fields, in column order
        QString head, row;        // INSERT INTO t (columns) VALUES / (?,…)
        QString removeSql;        // every line under a number (:no)
        int perStatement = 1;
        int numberColumn = -1;
        mutable QHash<QPair<int, bool>, QString> texts;   // by rows and whether identities are answered
        const QString& sql(int rows, bool answerIdentities) const;
    };
    const LineInsert& lineInsert(int index);
    Status writeDocument(const std::function<Status()>& steps);
    Status keepAsNew();
    bool mayTakeBack(int index) const;
    Status showStored(const QString& number);
    bool mayTakeBackHeader() const;
    // The new header's row as the save stored it, for showStored to take
    // back; nullopt when it must be read again.
    std::optional<Cursor::StoredRow> headerAsStored() const;
    QString headerTableSql() const;
    QString lineTableSql(int index) const;

    DataSession& m_session;
    DocumentKind m_kind;
    Cursor* m_header = nullptr;
    QList<Cursor*> m_lines;
    QMetaObject::Connection m_follow;
    // The header row the line sets were last fetched for.
    qint64 m_linesRow = 0;
    QVariant m_linesNumber;
    bool m_linesFollow = false;
    bool m_storedLast = false;
    // The lines the last save stored, by line set, for the set to take
    // back after the commit instead of reading them again; none for a set
    // whose view shows more than the columns written.
    QList<std::optional<QVector<Cursor::StoredRow>>> m_written;
    QList<LineInsert> m_inserts;
    QList<bool> m_takeBack;   // mayTakeBack of each line set: its kind and view are fixed once open
    bool m_takeBackHeader = false;   // mayTakeBackHeader, the same
    QStringList m_lockedTables;   // what a save holds (lockTables), made at the first
    // The running save stored a new header that needs no second read (see
    // effectsLeftHeader).
    bool m_headerAsWritten = false;
    bool m_holdLines = false;   // the header moves; the lines are filled after it
    bool m_oneNew = false;      // opened for one new document (openForOneNew)
    // What was stored of the current document when it was read (only for
    // a kind that refuses documents changed elsewhere); empty when none.
    QByteArray m_readVersion;
    // Whether an edit is refused when what is stored changed since it was
    // read, and whether that compares the lines alone (refuseStoredAnew).
    bool m_refuseChanged = false;
    bool m_versionOfLines = false;
    QByteArray m_writtenVersion;   // the same, as the running save left it
};

} // namespace vn::store
