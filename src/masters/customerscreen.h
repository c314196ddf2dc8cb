#pragma once
// `ctm`, the customer master screen: the customer with its work history,
// relations and contact log as one document, the visits of the customer
// shown, the header commands and the pages of the record. Its rules live
// in customers.h; the screen only binds them to controls.

#include "framework/stdforms.h"
#include "store/documentset.h"

class QFormLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableView;

namespace vn::framework {
class CmdMenu;
class FPointer;
class FGetKey;
class BGetKey;
class Combo;
struct LookupSpec;
class EntryEdit;
class XBrowse;
class ScreenRegistry;
} // namespace vn::framework

namespace vn::masters {

class CtmForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CtmForm(framework::FormEnv& env);

    store::DocumentSet& document() { return m_document; }
    store::Cursor* customer() const { return m_document.header(); }
    store::Cursor* list(int index) const { return m_document.lines(index); }
    store::Cursor* visits() const;
    framework::CmdMenu* cmdmenu() const { return m_cmdmenu; }
    framework::FPointer* fpointer() const { return m_fpointer; }
    framework::FGetKey* number() const { return m_number; }
    framework::EntryEdit* field(const QString& name) const;
    QPushButton* addressButton(int index) const { return m_addressButtons.value(index); }
    QPushButton* command(const QString& name) const;

    // Shows the customer whose number is `number` (trailing blanks ignored),
    // or the first one when there is none.
    bool showCustomer(const QString& number);

    // The header commands, as their buttons run them.
    void copyClick();
    void mailClick();
    void smsClick();
    void messageClick();
    void salesClick();
    void dialClick();
    void historyClick();
    // The address picker of address field `index` (0 to 4), and F4 to F9 in it.
    void pickAddress(int index);
    void addressKey(int index, int key);
    // 計算: the generation from the referrer.
    void computeGeneration();
    // Leaving 客戶名稱 and 身份證號.
    void nameLeft();
    void idLeft();

    // The contact log's detail and attachment windows, on its current row.
    void openContactWindow(const QString& window);
    // The photo page's file button, and the zoom window its picture opens.
    void choosePhoto();
    void zoomPhoto();
    framework::BGetKey* referrer() const { return m_referrer; }
    QString referrerName() const;
    // 業務名稱 of a contact-log row from its 負責業務.
    store::Status fillStaffName(store::Cursor& log, int row);

    // What the dial button lists, for the dial window.
    QStringList lastDialList;

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildHeader();
    void buildPages();
    void showReferrerName();
    void showStaffName();
    void fillChoices();
    // An option group and a check box on a field of the customer.
    QWidget* option(QWidget* page, const char* field, const QStringList& captions);
    QWidget* check(QWidget* page, const char* field, const char* caption);
    static framework::LookupSpec staffLookup();
    void addressButtonsOn(bool on);
    void commandsFollowMode();
    bool beforeSave();
    bool addingOrEditing() const { return pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing; }
    // A captioned field in the next row of a form; a date has its calendar
    // button beside it.
    enum class Dated { No, Yes };
    framework::EntryEdit* addEntry(QWidget* page, QFormLayout* form, const char* field, const char* caption, Dated dated = Dated::No);
    // A captioned field in cell (row, column) of a grid, the field spanning `span` columns.
    framework::EntryEdit* addEntryAt(QWidget* page, QGridLayout* grid, int row, int column, const char* field, const char* caption,
                                     int span = 1, Dated dated = Dated::No);

    store::DocumentSet m_document;
    framework::CmdMenu* m_cmdmenu;
    framework::FPointer* m_fpointer;
    framework::FGetKey* m_number;
    QHash<QString, framework::EntryEdit*> m_fields;
    QList<QPushButton*> m_addressButtons;
    QHash<QString, QPushButton*> m_commands;
    QList<framework::XBrowse*> m_grids;
    QTableView* m_visitGrid = nullptr;
    framework::BGetKey* m_referrer = nullptr;
    QLabel* m_referrerName = nullptr;
    framework::Combo* m_kindBox = nullptr;
    framework::Combo* m_staffBox = nullptr;
    QLabel* m_staffName = nullptr;
    QLabel* m_photo = nullptr;
    QList<std::function<void()>> m_binds;
};

void registerCustomerMaster(framework::ScreenRegistry& registry);

} // namespace vn::masters
