#pragma once
// `visias` ("看診管理系統"): the visit record screen, a thin face over
// VisitRecord. The document toolbar and the navigator over `visias_v`, the
// header fields with their lookups, "..." and calendar buttons, the header
// buttons (轉訂單 in browse mode; 查病歷, 代範例, 查藥品, 基本資料 while
// adding or editing), and five pages: diagnoses, treatments and medicines
// (each a grid with the text of its page), attachments and the remark.
//
// Opened from the menu (17, 5) it shows the first visit; from the counter
// (2, 2, patient, registration, "1", name, birth date, sex, phone, doctor)
// it shows the visit of the registration, or starts one. Whatever opens it,
// it runs with the rights of its own function: visits are medical records.

#include "clinic/visit.h"
#include "framework/stdforms.h"

#include <QHash>
#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;

namespace vn::framework {
class CmdMenu;
class FPointer;
class XBrowse;
class BrowseList;
}

namespace vn::clinic {

class VisitForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit VisitForm(framework::FormEnv& env);
    ~VisitForm() override;

    VisitRecord& record() { return *m_record; }
    framework::CmdMenu* cmdmenu() const { return m_cmd; }
    framework::FPointer* fpointer() const { return m_pointer; }
    framework::XBrowse* grid(VisitPage page) const { return m_grids[int(page)]; }
    QTabWidget* pages() const { return m_pages; }
    QWidget* field(const QString& name) const { return m_fields.value(name); }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    QString shown(const QString& name) const;

    // The exchange area of the windows the screen opens.
    QString cTradeno, cTradeno1, lcTradeno, llcTradeno, lcTradeno_select, cSampleno, cDsalesno, cSalesno, cCtmno;

    // Commands a user reaches by buttons, callable without them.
    void query();              // 查詢: visiassfmt
    void browse();             // the navigator's browse list lookvisiasbrs
    void print();              // 列印: pvisias
    void toOrder();            // 轉訂單
    void copyHistory();        // 查病歷
    void copyTemplate();       // 代範例
    void goods();              // 查藥品
    void customer();           // 基本資料
    void patientQuery();       // "..." beside the patient
    void doctorQuery();        // "..." beside the doctor
    void registrationQuery();  // the search icon beside the registration
    void calendar(const QString& field);
    void chooseAttachment(int row);   // 選取
    void openAttachment(int row);     // 瀏覽

protected:
    store::Status openData() override;
    void load() override;
    void afterStart(const QVariantList& args) override;

private:
    void buildHeader();
    void buildPages();
    void buildButtons();
    // A helper button under the header; with `beside`, a button standing
    // beside that field instead, showing `picture` of the pictures folder
    // (its caption only when there is none).
    QPushButton* addButton(const QString& name, const QString& caption, const QString& tip, const QString& opens, std::function<void()> click,
                           const QString& beside = {}, const QString& picture = {});
    bool editing() const { return pcondflag == 1 || pcondflag == 3; }
    void showNames();
    void goToAnswer(const QString& number);
    QVariant openWindow(const QString& name, const QVariantList& args = {});

    std::unique_ptr<VisitRecord> m_record;
    std::unique_ptr<framework::BrowseList> m_browse;
    framework::CmdMenu* m_cmd = nullptr;
    framework::FPointer* m_pointer = nullptr;
    std::array<framework::XBrowse*, 3> m_grids{};
    QTabWidget* m_pages = nullptr;
    QHash<QString, QWidget*> m_fields;
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QString> m_opens;   // button → the window it opens
    QHash<QString, QLabel*> m_shown;   // age, salesname
};

// Whether the user may see visit records (the rights of `visias`), and
// print them: every window showing visit contents asks this.
bool mayUseVisits(const core::Globals& g);
bool mayPrintVisits(const core::Globals& g);

} // namespace vn::clinic
