/*
 * Declares the booking windows, which hold widgets and pass on input while bookings.h holds the
 * data rules. The entry form owns its document; the search and print windows own no data and query
 * the store each time they are asked.
 */
#pragma once
// The booking screens: `scbook` ("預約單建立管理系統"), its search
// `scbooksearch` ("預約查詢視窗"), the query `scbooksfmt`, the list
// `lookscbook`, the picker `seekscbook`, the browse list `lookscbookbrs` and
// the report `pscbook` ("預約資料明細表"). Thin screens over bookings.h.

#include "addons/bookings/bookings.h"
#include "addons/documentform.h"
#include "addons/points/pointreportforms.h"
#include "framework/stdforms.h"

#include <QHash>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vn::framework {
class CmdMenu;
class DocumentLayout;
class FPointer;
class PChoiceW;
class PChoiceX;
class ScreenRegistry;
}

namespace vn::addons {

class ScbookForm : public AddonDocumentForm {
    Q_OBJECT
public:
    explicit ScbookForm(framework::FormEnv& env);
    ~ScbookForm() override;
    BookingDocument& document() { return *m_doc; }
    // The number last answered by query(), untrimmed, or ten spaces after a query without an
    // answer. browse() passes it on to the browse list.
    QString cTradeno;
    void query();
    void browse();
    void search();    // "預約查詢"
    void showInfo() override;

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;

private:
    void enableButtons();
    // Works on the base form's session. As a member of the derived class it is destroyed before
    // the base, so the session outlives it.
    std::unique_ptr<BookingDocument> m_doc;
};

class ScbookSearchForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit ScbookSearchForm(framework::FormEnv& env);
    QLineEdit* staff() const { return m_staff; }
    framework::PChoiceX* period() const { return m_period; }
    QTableWidget* list() const { return m_list; }
    void query();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLineEdit* m_staff;
    // Read-only; follows m_staff when its editing is finished.
    QLineEdit* m_staffName;
    framework::PChoiceX* m_period;
    QTableWidget* m_list;
};

class PscbookForm : public PrepReportWindow {
    Q_OBJECT
public:
    explicit PscbookForm(framework::FormEnv& env);
    // Answers an empty report with a message, not a failure, if the end date is not valid.
    store::Result<Report> build() override;
    framework::PChoiceW* staffRange;
    framework::PChoiceW* courseRange;

protected:
    void afterStart(const QVariantList& args) override;
};

void registerBookingScreens(framework::ScreenRegistry& registry);

} // namespace vn::addons
