#pragma once
// The service desk's records without widgets: messages (`cr.svevent`) and
// to-do items (`cr.wkmsg`), their numbering, the caller's contact data, the
// two boards of open items and their follow-up saves, and the one-step
// message of the customer and supplier forms.
//
//   auto kind = addons::messageKind(g);          // the message form's document
//   auto rows = addons::readBoard(st, addons::messageBoard(), filter, g._xtoday);
//   addons::FollowUp f(addons::messageBoard(), rows->first());
//   f.set("clsmark", 1);  auto s = f.save(st, g);  // only what changed, by the row
//
// Numbers: a new record previews its number when it starts and takes it at
// save, in a write of its own committed before the record's save, so a
// number taken for a save that fails stays used (the next save takes the
// next one). A blank number and a number already stored are refused inside
// the save's transaction; stored data may hold duplicates from older
// stations, so the table keeps a plain index.

#include "core/globals.h"
#include "core/numberingkinds.h"
#include "store/documentset.h"
#include "store/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace vn::store {
class Store;
}

namespace vn::addons {

// ---- numbering -----------------------------------------------------------------

enum class DeskSeries { Message, Todo };

// How each series numbers its records (the settings' counter screens find
// them by name once registerNumberingKinds has run).
inline constexpr core::NumberingKind kMessageNumbering{
    .name = "svevent", .modeString = '5', .modePos = core::m5_49_sveventmode, .letterString = '5', .letterPos = core::m5_50_sveventletter,
    .checked = true, .counterTable = "cr.crseqno", .counterField = "sveventno", .documentTable = "cr.svevent", .numberField = "tradeno",
    .datedTable = "cr.sveseqno"};
inline constexpr core::NumberingKind kTodoNumbering{
    .name = "wkmsg", .modeString = '5', .modePos = core::m5_97_wkmsgmode, .letterString = '5', .letterPos = core::m5_98_wkmsgletter,
    .checked = true, .counterTable = "cr.crseqno", .counterField = "wkmsgno", .documentTable = "cr.wkmsg", .numberField = "tradeno",
    .datedTable = "cr.crwkseqno"};

// The message "X　服務日期未輸入" or "X　建檔日期未輸入" (kind letter first).
QString emptyDateMessage(DeskSeries series);
// The series' numbering mode, '0' to '3' (5:49 messages, 5:97 to-dos).
QChar deskNumberingMode(const core::Globals& g, DeskSeries series);

// The next number of the series for a record of that date. A preview locks
// and writes nothing; a take commits the counter in a write of its own.
// Empty in the typed mode. Under the dated modes an empty date previews
// nothing (empty) and a take refuses it with the series' date message.
store::Result<QString> deskNumber(store::Store& st, const core::Globals& g, DeskSeries series, store::NumberStep step,
                                  const QDate& date);

// The form's document: every record of the table by number (row
// buffering), numbered as above; a number taken for a failed save is not
// handed back.
store::DocumentKind messageKind(const core::Globals& g);
store::DocumentKind todoKind(const core::Globals& g);

// ---- callers ---------------------------------------------------------------------

enum class PartyKind { Customer, Supplier };

// The six contact fields a message keeps of its caller.
struct Contact {
    QString ctmname, address, tel, fax, attention, email;
};
// The customer's (st.ctm) or supplier's (st.sup) contact data by its code
// (trailing blanks ignored); nullopt when the code is blank or not on file.
store::Result<std::optional<Contact>> contactOf(store::Store& st, PartyKind kind, const QString& code);
// Writes the contact into the six fields of a message row.
store::Status putContact(store::Cursor& row, const Contact& c);

// The staff member's name, blank for a blank code or one not on file.
QString staffName(store::Store& st, const QString& salesno);

// The value that entering an empty date or time field puts in it: the
// working date, or the clock time as hh:mm:ss; a to-do's closing date and
// time only while its tick is set. Invalid when the field keeps its value
// (not empty, or not such a field).
QVariant entryFill(DeskSeries series, const QString& field, const QVariantMap& row, const QDate& today, const QTime& now);

// ---- boards ---------------------------------------------------------------------

// One board: which table, its closed mark, the fields its editor edits, the
// date fields and the staff fields whose names it shows.
struct BoardTable {
    const char* table;        // "cr.svevent"
    const char* closedMark;   // "clsmark"
    QStringList editable;     // the fields the follow-up editor may write
    QStringList staffFields;  // shown by name: tsalesno, psalesno …
    DeskSeries series;
    QStringList shown;        // the fields the board's list reads
};
const BoardTable& messageBoard();
const BoardTable& todoBoard();

struct BoardFilter {
    QString salesno;   // whole code, trailing blanks ignored; blank: every one
    QString tel;       // contains, case by case, taken literally (messages)
    QString name;      // contains (messages: ctmname)
    QString subject;   // contains (to-dos: wksub)
    QString kind;      // contains (to-dos: kindno)
    int days = 0;      // > 0: only items exactly that many days old
};

struct BoardRow {
    qint64 rid = 0;
    QVariantMap values;   // every field of the record as read
    QStringList staffNames; // by BoardTable::staffFields
};

// The open items (closed mark not 1) in date and time order, filtered, with
// the staff names joined: one query with bound values. The rows hold the
// fields the list shows (BoardTable::shown).
store::Result<QList<BoardRow>> readBoard(store::Store& st, const BoardTable& board, const BoardFilter& filter,
                                         const QDate& today);
// One item whole, as its editor starts from it; nullopt when another
// station deleted it.
store::Result<std::optional<BoardRow>> readBoardRow(store::Store& st, const BoardTable& board, qint64 rid);

// The colour of an urgency: prgb<impmark> for 1..9, prgb0 for any other.
// Each property is "r,g,b"; a malformed one reads as white.
QString urgencyProperty(int impmark);

// A board row in its editor: the values read and the values now. Save
// writes the fields the user changed, each compared with the value read,
// in one transaction; a record changed or deleted at another station since
// the board read it is refused and nothing is written.
class FollowUp {
public:
    FollowUp(const BoardTable& board, BoardRow row);
    const BoardTable& board() const { return m_board; }
    QVariant value(const QString& field) const { return m_now.value(field); }
    const QVariantMap& values() const { return m_now; }
    void set(const QString& field, const QVariant& value);
    // Fields whose value now differs from the one read.
    QStringList changedFields() const;
    // The closing tick: on a message setting it fills an empty closing date
    // with `today`; clearing keeps it. A to-do's tick changes only its mark.
    void setClosed(bool closed, const QDate& today);
    // Entering a field: an empty date or time takes its fill (entryFill).
    void enter(const QString& field, const QDate& today, const QTime& now);
    // The refill from a customer or supplier code on leaving it.
    store::Status refill(store::Store& st, PartyKind kind, const QString& code);
    store::Status save(store::Store& st, const core::Globals& g);
    qint64 rid() const { return m_rid; }

private:
    const BoardTable& m_board;
    qint64 m_rid;
    QVariantMap m_read;
    QVariantMap m_now;
};

// ---- a message in one step ---------------------------------------------------------

struct SingleMessage {
    // The caller's master; none: a caller on neither (the window for
    // callers not on file before any search).
    std::optional<PartyKind> kind = PartyKind::Customer;
    QString code;      // 代號
    QString name;      // 名稱
    QString salesno;   // 轉交業務
    QDate svokdate;    // 預計回覆日期 (may be empty)
    QString askmemo;   // 留言
    // Where given, these stand in for the master's address and telephone.
    std::optional<QString> address, tel;
};
// The refusals before a one-step message, in order: the typed numbering
// mode, an empty message, no staff member; empty when it may be written.
QString singleMessageRefusal(const core::Globals& g, const SingleMessage& m);
// Writes the message record dated by the clock's date (`now`), numbered by
// the series, with the caller's stored contact data; answers its number.
store::Result<QString> writeSingleMessage(store::Store& st, const core::Globals& g, const SingleMessage& m,
                                          const QDateTime& now);
// The messages of one customer or supplier, newest first.
struct HistoryRow {
    QDate tradedate;
    QString tradetime, askmemo, salesno, wksos;
    QDate svokdate;
};
store::Result<QList<HistoryRow>> messageHistory(store::Store& st, PartyKind kind, const QString& code);
// The messages, open or closed, whose caller's name begins with `name`
// (trimmed; empty: every message), by name.
store::Result<QList<HistoryRow>> messageHistoryByName(store::Store& st, const QString& name);

} // namespace vn::addons
