#pragma once
// `goods` ("貨品基本資料管理系統"): the goods master screen over its own
// cursor `goods` (goodsmaster.h), with the document toolbar and the
// navigator. What it shows follows goodsVisibility(); a save refuses a blank
// code and, for a new record, a code another station stored meanwhile; a
// delete is refused while records use the goods. Its query window
// `goodsfmt` answers a code the screen then locates (first row when none);
// a name query leaves the screen in name order.
//
// Windows of other areas (`lookunitchg`, `goodspg`, `lookgoodbrs`) are
// opened by name; their buttons are disabled while no such screen exists.

#include "framework/stdforms.h"
#include "masters/goodsmaster.h"

class QLineEdit;
class QPushButton;

namespace vn::framework {
class CmdMenu;
class MatchList;
struct MatchSet;
class FGetKey;
class FPointer;
class GetKey;
}

namespace vn::masters {

class GoodsForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit GoodsForm(framework::FormEnv& env);
    store::Cursor* goods() const;
    framework::CmdMenu* cmdmenu() const { return m_cmd; }
    framework::FPointer* fpointer() const { return m_pointer; }
    // The entry control of a field (a GetKey, FGetKey, check box …), or nullptr.
    QWidget* field(const QString& name) const { return m_fields.value(name); }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    QLineEdit* supname() const { return m_supname; }
    const GoodsVisibility& visibility() const { return m_visibility; }
    bool inNameOrder() const { return m_nameOrder; }

    // Goes to the goods `code` (exact), or to the first row when there is none.
    void locate(const QString& code);
    // From then on the cursor moves in name order.
    store::Status switchToNameOrder();

    // The buttons, callable without a click.
    void copyClick();                 // "複製"
    void unitClick(bool larger);      // the two "..."
    void stockClick();                // stock by warehouse
    void queryClick();                // the toolbar's query
    void browseClick();               // the navigator's browse
    void supplierLeft();              // leaving the supplier field

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;

private:
    void build();
    QPushButton* addButton(const QString& name, const QString& caption, const QString& opens);
    void enableOpeners();
    void showSupplierName();
    bool editing() const { return pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing; }

    GoodsVisibility m_visibility;
    framework::CmdMenu* m_cmd;
    framework::FPointer* m_pointer;
    QHash<QString, QWidget*> m_fields;
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QString> m_opens;     // button -> the screen it opens
    QLineEdit* m_supname = nullptr;
    bool m_nameOrder = false;
};

// `goodsfmt` ("貨品查詢視窗"): six criteria, one at a time; OK answers the
// found code (20 positions), the list's answer for several (10 blanks when
// it is cancelled), or nothing ("W查無此資料" for no match); cancel answers
// nothing. A name criterion puts the calling goods screen in name order.
class GoodsFmt : public framework::StdForms {
    Q_OBJECT
public:
    GoodsFmt(framework::FormEnv& env, GoodsForm* caller);
    QLineEdit* criterion(GoodsCriterion c) const { return m_criteria.value(int(c)); }
    // OK: false while nothing may close the window.
    bool confirm();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    GoodsForm* m_caller;
    QList<QLineEdit*> m_criteria;
};

// `lookgood` ("貨品資料瀏覽視窗"): the goods a query found, in six read-only
// columns; a pick answers the goods code, a cancel ten blanks.
std::unique_ptr<framework::MatchList> lookGood(framework::FormEnv& env, const framework::MatchSet* set);

} // namespace vn::masters
