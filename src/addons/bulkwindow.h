#pragma once
// The four bulk windows (smsgctm, smsgsup, mailctm, mailsup), one class
// over the design table of bulksend.h. The working list is the window's
// own rows; what its buttons do is the engine's.

#include "addons/bulksend.h"
#include "framework/stdforms.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace vn::framework {
class TextGet;
}

namespace vn::addons {

class BulkWindow : public framework::StdForms {
    Q_OBJECT
public:
    BulkWindow(framework::FormEnv& env, const BulkDesign& design);

    const BulkDesign& design() const { return m_design; }
    BulkFilters filters() const;
    void setFilters(const BulkFilters& f);
    QList<BulkRow>& rows() { return m_rows; }
    QTableWidget* list() const { return m_list; }
    QLineEdit* subject() const { return m_subject; }
    framework::TextGet* text() const { return m_text; }

    bool search();
    void selectAll();
    void deleteRow();
    // Sets a row's code as the lookup cell does; false (with the message)
    // when it is not on file.
    bool setCode(int row, const QString& code);
    bool send();
    // Offers the window's unfinished runs for resuming (on opening).
    void offerUnfinished();

protected:
    void afterStart(const QVariantList& args) override;

private:
    void fillList();
    void takeEdits();
    void runWithProgress(const std::function<store::Result<BulkOutcome>(const RunHooks&)>& run);

    const BulkDesign& m_design;
    QList<BulkRow> m_rows;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QLineEdit* m_staff = nullptr;
    QLineEdit* m_postal;
    QLineEdit* m_address;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_month = nullptr;
    QLineEdit* m_subject = nullptr;
    framework::TextGet* m_text;
    QTableWidget* m_list;
    bool m_filling = false;
};

void registerBulkWindows(framework::ScreenRegistry& registry);

} // namespace vn::addons
