#pragma once
// The windows around the entry models and the party account items: the
// model query `modelsfmt` with its list `lookmodel`, the model print
// `pmodel`, and the party items prints `pctmitem` and `psupitem`. The
// query answers the model form's `cModelno`: a model number padded to
// five, "NOSHOW" when its list was cancelled, "NOSHO" when it was.

#include "accounting/transferkinds.h"
#include "framework/stdforms.h"
#include "reporting/reportdata.h"
#include "reporting/reportform.h"
#include "store/result.h"

class QLineEdit;
class QTableWidget;

namespace vn::framework {
class FGetKey;
class PChoiceW;
class ScreenRegistry;
}
namespace vn::store { class Store; }

namespace vn::accounting {

// The name the model print gives an amount-source code; blank for a code
// it does not name.
QString modelSourceName(int code);

// The lines of the models from `from` to `to` (inclusive, compared
// without trailing blanks), each with its model's name, the names of its
// two codes and its account's name: modelno, mname, itemno, dbno1,
// dbname1, dbno2, dbname2, smark, itemname. Lines without a model row are
// left out. In model and line order.
store::Result<reporting::ReportTable> modelPrintRows(store::Store& store, const QString& from, const QString& to);

// The party items from `from` to `to` (inclusive), each with the party's
// name and its two accounts' names: ctmno (supno), ctmname (supname),
// itemno1, itemname1, itemno2, itemname2. In party order.
store::Result<reporting::ReportTable> partyItemsPrintRows(store::Store& store, PartyKind party, const QString& from,
                                                          const QString& to);

// modelsfmt "傳票分錄查詢處理".
class ModelQueryWindow : public framework::StdForms {
    Q_OBJECT
public:
    explicit ModelQueryWindow(framework::FormEnv& env);
    framework::FGetKey* number() const { return m_number; }
    QLineEdit* name() const { return m_name; }
    // Leaving the number: its model's name, or blank with "此資料不在檔內"
    // for a number no model has (the field may be left all the same).
    void numberLeft();
    // OK: the typed number, or with the field blank the pick of `lookmodel`
    // over every model.
    void ok();
    void cancel();

private:
    framework::FGetKey* m_number;
    QLineEdit* m_name;
};

// lookmodel "傳票分錄資料瀏覽視窗": the models handed over as the first
// argument (modelListArgument); a pick answers the number, cancel "NOSHOW".
class ModelListWindow : public framework::StdForms {
    Q_OBJECT
public:
    explicit ModelListWindow(framework::FormEnv& env);
    QTableWidget* list() const { return m_list; }
    void pick(int row);
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QTableWidget* m_list;
};

// Every model as lookmodel takes it: a list of {modelno, mname} maps in number order.
store::Result<QVariantList> modelListArgument(store::Store& store);

// pmodel "傳票分錄設定資料列印": the models of a number range on rpmodel.
class ModelPrintWindow : public reporting::ReportForm {
    Q_OBJECT
public:
    explicit ModelPrintWindow(framework::FormEnv& env);
    framework::PChoiceW* range() const { return m_range; }
    store::Status run(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void runOutput(int mode, int frompage, int topage, const QString& exportprg) override;

private:
    framework::PChoiceW* m_range;
};

// pctmitem "客戶科目列印" and psupitem "廠商科目列印": the party items of a
// party range on rpctmitem or rpsupitem.
class PartyItemsPrintWindow : public reporting::ReportForm {
    Q_OBJECT
public:
    PartyItemsPrintWindow(framework::FormEnv& env, PartyKind party);
    framework::PChoiceW* range() const { return m_range; }
    store::Status run(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void runOutput(int mode, int frompage, int topage, const QString& exportprg) override;

private:
    PartyKind m_party;
    framework::PChoiceW* m_range;
};

void registerModelWindows(framework::ScreenRegistry& registry);

} // namespace vn::accounting
