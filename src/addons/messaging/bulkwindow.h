#pragma once
// The four bulk windows (smsgctm, smsgsup, mailctm, mailsup), one class
// over the design table of bulksend.h. The working list is a local rowset
// of the window's data session shown in the detail grid: nothing of it is
// written to the store; what its buttons do is the engine's.

#include "addons/messaging/bulksend.h"
#include "framework/stdforms.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vn::store {
class Cursor;
}

namespace vn::framework {
class PChoiceW;
class TextGet;
class XBrowse;
}

namespace vn::addons {

class BulkWindow : public framework::StdForms {
    Q_OBJECT
public:
    BulkWindow(framework::FormEnv& env, const BulkDesign& design);

    const BulkDesign& design() const { return m_design; }
    BulkFilters filters() const;
    void setFilters(const BulkFilters& f);
    // The list's rows as the engine sees them (what the grid shows).
    QList<BulkRow> rows();
    framework::XBrowse* list() const { return m_list; }
    framework::PChoiceW* range() const { return m_range; }
    QComboBox* staff() const { return m_staff; }
    QLineEdit* subject() const { return m_subject; }
    framework::TextGet* text() const { return m_text; }

    bool search();
    void selectAll();
    void deleteRow();
    // Types a code into a row's lookup cell (row from 0) and leaves it:
    // false (with the lookup's message) when it is not on file; otherwise
    // the row takes the master's name, telephone, fax, address and mobile
    // number or mail address, and keeps its tick.
    bool setCode(int row, const QString& code);
    bool send();
    // Offers the window's unfinished runs for resuming (on opening).
    void offerUnfinished();

    // A run is under way: the window's buttons and its close wait for it.
    bool running() const { return m_running; }

protected:
    void afterStart(const QVariantList& args) override;
    void closeEvent(QCloseEvent* e) override;

private:
    store::Cursor* listCursor() const;
    store::Status openList();
    void showRows(const QList<BulkRow>& rows);
    void codeLeft(int recno);
    void runWithProgress(const std::function<store::Result<BulkOutcome>(const RunHooks&)>& run);

    const BulkDesign& m_design;
    framework::PChoiceW* m_range;
    QComboBox* m_staff = nullptr;
    QLineEdit* m_postal;
    QLineEdit* m_address;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_month = nullptr;
    QLineEdit* m_subject = nullptr;
    framework::TextGet* m_text;
    framework::XBrowse* m_list;
    QPushButton* m_exit = nullptr;
    bool m_running = false;
};

void registerBulkWindows(framework::ScreenRegistry& registry);

} // namespace vn::addons
