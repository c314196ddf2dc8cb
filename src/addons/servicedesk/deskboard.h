#pragma once
// The two boards of open items on one class, each a member table (its
// records, columns, filters, editor, whether it dials): `registry` over the
// open messages and `wkregistry` over the open to-dos. A board reads its
// rows in one query (readBoard), colours them by urgency from its
// properties prgb0 … prgb9 (which its screen script may change), and opens
// a ticked row in its follow-up editor, `newsvevent` or `newwkmsg`, reading
// its rows again when the editor closes.

#include "addons/servicedesk/servicedesk.h"
#include "framework/stdforms.h"

#include <QColor>
#include <QMetaType>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableView;
class QCheckBox;
class QLabel;

namespace vn::framework {
class FGetKey;
struct HeaderField;
}

namespace vn::addons {

enum class BoardColumn { Tick, Field, Staff, Memo };
struct BoardColumnDef {
    const char* header;
    BoardColumn kind;
    const char* field;     // the field, or the staff field whose name shows
};

struct BoardDef {
    const char* name;
    const char* title;
    const BoardTable& (*table)();
    framework::MenuPosition function;
    const char* editor;
    bool dials;
    const char* nameCaption;    // 客戶名稱 / 待辦主旨
    const char* secondCaption;  // 電話號碼 / 待辦類別
    const char* staffCaption;   // 業務人員 / 處理人員
    QList<BoardColumnDef> columns;
};
const BoardDef& messageBoardDef();
const BoardDef& todoBoardDef();

// The colour of a property text "r,g,b"; white for anything else.
QColor colourOf(const QString& rgb);

class DeskBoard : public framework::StdForms {
    Q_OBJECT
public:
    DeskBoard(framework::FormEnv& env, const BoardDef& def);

    const BoardDef& def() const { return m_def; }
    QTableView* grid() const { return m_grid; }
    const QList<BoardRow>& rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }
    // What the grid shows in a cell, and its background.
    QString cellText(int row, int column) const;
    QColor cellColour(int row, int column) const;
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* secondBox() const { return m_second; }
    QComboBox* staffBox() const { return m_staff; }
    QSpinBox* daysBox() const { return m_days; }
    BoardFilter filter() const;

    // 查詢資料: reads the rows again with the filters as they stand.
    bool query();
    // The tick of a row: its editor, then the query again.
    void tick(int row);
    void dial();
    void adjust();
    // The colour rule from the current properties.
    void colour();

protected:
    store::Status openData() override;
    void load() override;
    void afterStart(const QVariantList& args) override;

private:
    const BoardDef& m_def;
    QList<BoardRow> m_rows;
    QList<QColor> m_colours;     // by urgency 0..9, from the properties
    class Model;
    Model* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLineEdit* m_today = nullptr;
    QSpinBox* m_days = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_second = nullptr;
    QComboBox* m_staff = nullptr;
};

// ---- the follow-up editors ------------------------------------------------------

class FollowUpEditor : public framework::StdForms {
    Q_OBJECT
public:
    // `messages`: newsvevent; otherwise newwkmsg.
    FollowUpEditor(framework::FormEnv& env, bool messages);

    FollowUp* followUp() const { return m_follow; }
    QWidget* field(const QString& name) const { return m_fields.value(name); }
    QString nameShown(const QString& staffField) const;
    // 存檔: the changed fields, under the record form's edit right; false
    // (and the message) leaves the editor open.
    bool save();
    void cancel();
    // Leaving a code field (the value typed there).
    void codeLeft(const QString& field);
    void entered(const QString& field);
    void ticked(bool on);
    void customerQuery();
    void history();
    // A date chosen in a calendar.
    void dateChosen(const QString& field, const QDate& date);
    bool saved() const { return m_saved; }

protected:
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void show();
    void take(const QString& field);
    const QList<framework::HeaderField>& fields() const;
    bool m_messages;
    FollowUp* m_follow = nullptr;
    bool m_saved = false;
    QHash<QString, QWidget*> m_fields;
    QHash<QString, QLabel*> m_names;
};

} // namespace vn::addons

Q_DECLARE_METATYPE(vn::addons::FollowUp*)
