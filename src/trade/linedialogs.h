#pragma once
// Small windows the sales forms open from a cell or a button:
// - `lookunchg`: the conversions of a line's stock unit, each shown as its
//   equation (sales value, sales unit, "=", stock value, stock unit); a
//   pick answers the engine's unit-choice string, cancel "NOSHOW".
// - `quotadd`: the number of a stored quotation to copy into the one being
//   entered; a number not on file is refused, cancel answers "".
// - `outpcsfmt`: the customer query behind "....." (one criterion at a
//   time; telephone, name and address list their matches in `lookctm`).
// - `goodspg`: a record's picture enlarged with its path, which may be
//   typed or picked while the caller adds or edits; it answers the path
//   then (an invalid value otherwise) and the caller writes it.

#include "framework/stdforms.h"
#include "framework/matchlist.h"
#include "trade/documentquery.h"
#include "trade/tradedoc.h"

class QLineEdit;
class QTableWidget;

namespace vn::framework {
class ScreenRegistry;
class LookupEdit;
class GetImage;
}

namespace vn::trade {

QVariantList unitChoicesArgument(const QList<TradeDocument::UnitChoice>& choices);

class UnitChoiceList : public framework::StdForms {
    Q_OBJECT
public:
    explicit UnitChoiceList(framework::FormEnv& env);
    QTableWidget* list() const { return m_list; }
    void pick(int row);
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QTableWidget* m_list;
    QList<TradeDocument::UnitChoice> m_choices;
};

class QuotAddForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit QuotAddForm(framework::FormEnv& env);
    framework::LookupEdit* numberEdit() const { return m_number; }
    // Refuses a number not on file ("此資料不在檔內") and stays open.
    bool ok();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    framework::LookupEdit* m_number;
};

// The matches a telephone, name or address query lists, as the customer
// list window takes them (nullopt for the other criteria).
std::optional<framework::MatchSet> customerQueryMatches(const store::Dialect& dialect, const CustomerQuery& query);

class CustomerQueryForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CustomerQueryForm(framework::FormEnv& env);
    framework::LookupEdit* codeEdit() const { return m_code; }
    QLineEdit* criterion(int k) const { return m_boxes.value(k); }   // 0 business no … 3 address
    void criteriaChanged();
    bool ok();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    framework::LookupEdit* m_code;
    QList<QLineEdit*> m_boxes;
};

class PictureZoom : public framework::StdForms {
    Q_OBJECT
public:
    explicit PictureZoom(framework::FormEnv& env);
    framework::GetImage* image() const { return m_image; }
    void leave();

protected:
    // Arguments: the caller's field ("goods.photopath"), its value, the caller's mode.
    void afterStart(const QVariantList& args) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fit();
    framework::GetImage* m_image;
    int m_width = 50;
};

void registerLineDialogs(framework::ScreenRegistry& registry);

} // namespace vn::trade
