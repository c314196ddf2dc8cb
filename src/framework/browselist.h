#pragma once
// The browse lists of the record navigators (`lookctmbrs` and its kin): a
// modal window over every record of the caller's kind at once, sorted by
// one of several columns, with a quick find, that hands the chosen record
// key back to the caller's key variable. It reads only the browse set the
// caller gives it and writes nothing.
//
// The caller (its navigator's browse handler):
//
//   QString key = openBrowseList(form, "lookctmbrs", BrowseList::sortable(set));
//   if (!key.isEmpty()) …move its own record pointer to key…
//
// The browse set is a read-only view over the caller's table (display names
// joined in). The window opens it in its own data session, ordered by the
// current sort choice's field, and reads it a page at a time by that key,
// so it costs the same on a hundred records as on a hundred thousand: the
// grid holds the rows read so far and grows as it scrolls, and its columns
// are fitted to their rows, its headers measured and its current row
// scrolled into view when the window shows, not before. A page carries the
// columns shown (and the sort field); any other field of the set is read
// for a row when a caller asks it of that row. Each
// sort field must be a plain field of the set: sortable() turns a view
// whose fields are expressions (joined names, a date's display text) into
// one whose every field is.
//
// Every gesture is a method a test calls without widgets: setSort(),
// setSortText(), quickFind(), pick(), pickRow(), cancel().

#include "framework/stdforms.h"
#include "store/viewdef.h"

#include <QColor>
#include <QMetaType>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vn::framework {

// How a column shows its field. Every cell is read-only whatever the rule.
enum class BrowseRule {
    Field,          // the field's value
    TaxKind,        // `taxmark` as "三聯" (1), "二聯" (2), "零稅" (any other)
    PaymentTerms,   // "貨到" (`paytype` 1) or "月結", `payday`'s digits, "期票"
    Blank,          // no field: always blank
    CheckBox,       // a logical field as a check box that a click does not change
};

// The display picture of a number column, taken from the settings in force
// when the window opens.
enum class BrowsePicture {
    None,       // the field's own decimals
    Amount,     // cAmopic: 14 places, main 252's decimals
    Price,      // cPripic: 14 places, main 251's decimals
    Quantity,   // cQtypic: 13 places, main 250's decimals
    Voucher,    // thousands commas, 14 places, settings 3:242's decimals
};

struct BrowseColumn {
    QString caption;
    QString field;          // a field of the browse set (the rule's source field)
    BrowsePicture picture = BrowsePicture::None;
    BrowseRule rule = BrowseRule::Field;
    bool cost = false;      // shown only to a user who may see costs
    // A text shown cut to this many code-page-950 bytes, never splitting a
    // character (a memo's opening, counted as field widths count); 0: whole.
    int bytes = 0;
};

// What the quick find reads the typed text as.
enum class SortKind { Text, Date, Number };

struct BrowseSort {
    QString label;          // shown in the sort box
    QString field;          // the browse set's field the rows are ordered by
    int column = 0;         // the column (index into the columns) it highlights
    SortKind kind = SortKind::Text;
};

// One member of the family.
struct BrowseListDesign {
    QString title;                  // "客戶基本資料瀏覽"
    QList<BrowseColumn> columns;    // column 1 is the record key
    QList<BrowseSort> sorts;        // the first is the default
    QString quickFindLabel = QStringLiteral("速        查");
    int keyWidth = 10;              // the picked key is padded to it
    bool emptyBlank = false;        // the key's blank value is an empty text, not keyWidth blanks
    bool pickAnyCell = false;       // a double-click on any column picks, not only on the first two
};

// What the caller hands the window: its browse set and its key variable.
struct BrowseCall {
    store::ViewDef set;
    // The caller's key variable: the design's blank value when the window
    // opens, after a cancel and after a pick with no current row; the
    // picked row's key (column 1) padded to the key's width after a pick.
    QString key;
};

class BrowseList : public StdForms {
    Q_OBJECT
public:
    BrowseList(FormEnv& env, BrowseListDesign design, BrowseCall* call);
    // A window that builds its browse set itself (a caller that hands over
    // no set); the pick is its return value only.
    BrowseList(FormEnv& env, BrowseListDesign design, store::ViewDef set);

    // The member's design as this user sees it: without the cost columns
    // for a user who may not see costs.
    const BrowseListDesign& design() const { return m_design; }
    // The key variable's blank value.
    QString blankKey() const;
    // The call of the next start: a window its caller keeps is handed each
    // open's own call before it starts again, and none once it is closed.
    void setCall(BrowseCall* call);
    // The browse set in the current order.
    store::Cursor* list() const;
    QTableView* grid() const { return m_grid; }
    QComboBox* sortBox() const { return m_sortBox; }
    QLineEdit* findField() const { return m_find; }

    // The sort choice in force (index into the sorts), -1 when the box
    // names none of them.
    int sortChoice() const { return m_choice; }
    // A change of the sort choice: orders the set by its field, highlights
    // its column and stands on the first row.
    store::Status setSort(int choice);
    // A text typed in the sort box: the choice of that label, or none (the
    // order stays, nothing is highlighted, the first row is current).
    store::Status setSortText(const QString& label);
    // Quick find: from the first row, the first whose sort key is equal to or
    // greater than the trimmed text, bound as a value (never a pattern);
    // past the last row when every key is smaller; the first row when the
    // text is blank. On a date choice the text is a date in the working
    // format, or a leading year (and month) standing for its first day;
    // on a number choice a number. True when a row is current; a text
    // that is no date or number fails with the message.
    store::Result<bool> quickFind(const QString& text);

    // Row from 0 that is current, -1 past the last row.
    int currentRow() const;
    // Picks the current row (OK, Enter on the key cell).
    void pick();
    // Double-click on a cell: column (index into the columns) 0 or 1 picks
    // that row (any column in a design that picks from any cell), any
    // other does nothing.
    void pickRow(int row, int column);
    void cancel();

    // The colours of a column (index into the columns): header and cells;
    // invalid colours are the grid's normal ones.
    QColor headerColor(int column) const;
    QColor cellColor(int column) const;
    // The text the grid shows in a cell (row from 0, column an index into
    // the columns): its picture, its rule, and a null value by main
    // setting 62 (blank when "0", the null mark otherwise). A check box
    // column shows no text; checked() tells its state.
    QString cellText(int row, int column) const;
    bool checked(int row, int column) const;

    // A view whose every field is a plain column of a derived table of the
    // view's rows (with their row identity), so that any of them can order
    // it. A field that an outer join may leave without a value keeps its
    // null for the grid and gets a hidden twin that orders it with the
    // empty value (so rows without a partner come first on both engines,
    // and pages are read by a key that is never null). The set must name
    // no parameter.
    static store::ViewDef sortable(const store::ViewDef& set);
    // The join of a display table that lists each row of the caller's
    // table once: `LEFT JOIN table alias` on the first row (in stored
    // order) whose `key` equals `partnerKey`, so a partner stored twice
    // neither repeats a row nor leaves it. A key that is a candidate key of
    // the partner table (its unique index holds each key once) is joined
    // on the key alone.
    static QString partnerJoin(const QString& table, const QString& alias, const QString& key, const QString& partnerKey,
                               bool uniqueKey = false);
    // The field the list orders by for a sort field: its hidden twin when it has one.
    static QString orderFieldOf(const store::ViewDef& set, const QString& field);

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void widenToColumns();

private:
    store::Status order(const QString& field);
    store::Result<QVariant> findKey(const QString& text) const;
    QString pictureOf(BrowsePicture p) const;
    // The set's field under a column: its own field, or the one the list adds for its rule.
    QString shownField(int column) const;
    void showColumns();
    void focusRow(int column);
    void scrollToCurrent();
    void openAsNew();

    BrowseListDesign m_design;
    std::unique_ptr<BrowseCall> m_ownCall;
    BrowseCall* m_call;
    int m_choice = 0;
    bool m_sortChanged = false;     // from the first change of the sort choice on
    QString m_orderField;
    bool m_fitPending = false;      // columns fitted to their rows when the window shows
    bool m_scrollPending = false;   // the current row scrolled into view when the window shows
    QTableView* m_grid;
    QComboBox* m_sortBox;
    QLineEdit* m_find;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

class ScreenRegistry;

// Registers a member: a modal window with no function of its own, so it
// has the rights of the caller's function (all rights, as any dialog a
// form opens). `ownSet`, when given, is the set the window shows when its
// caller hands over none.
void registerBrowseList(ScreenRegistry& registry, const QString& window, const BrowseListDesign& design,
                        std::function<store::ViewDef(FormEnv&)> ownSet = {}, std::optional<MenuPosition> function = std::nullopt);
// The same for a member whose design depends on the session (captions by
// the industry word the program started with): made at each opening.
// `function`: the rights the list takes whatever opens it (a list of
// records only some users may see).
void registerBrowseList(ScreenRegistry& registry, const QString& window, std::function<BrowseListDesign(FormEnv&)> design,
                        std::function<store::ViewDef(FormEnv&)> ownSet = {}, std::optional<MenuPosition> function = std::nullopt);

// The caller's side: opens the browse list `window` through the registry
// over `set` and answers the picked key (blank for no pick, and when no
// window of that name is registered).
QString openBrowseList(StdForms& caller, const QString& window, const store::ViewDef& set);
// The same for a caller that opens one list again and again: the window is
// built on the first open and kept in `kept`, and each later open starts it
// again as a new one over its own set (the first sort, no find text, the
// first row current), without building it anew.
QString openBrowseList(StdForms& caller, const QString& window, const store::ViewDef& set, std::unique_ptr<BrowseList>& kept);

} // namespace vn::framework

Q_DECLARE_METATYPE(vn::framework::BrowseCall*)
