#pragma once
// The small windows around the service desk's records: the query windows
// `svevsfmt` and `wkmsgsfmt` (one key at a time), their match sets for the
// lists `looksvev` and `lookwkmsg`, the history list `looksvev1`.

#include "addons/servicedesk/servicedesk.h"
#include "framework/matchlist.h"
#include "framework/stdforms.h"

class QLineEdit;
class QTableWidget;

namespace vn::framework {
class FGetKey;
}

namespace vn::addons {

// One key of a query window.
enum class QueryKey { Number, Customer, Staff, Text };
struct QueryField {
    const char* caption;
    const char* field;
    QueryKey key;
    int width;
};

// What a query finds with the first filled key (number and code whole,
// texts contained, taken literally): the match set over the series'
// table, by number; every record when no key is filled.
framework::MatchSet deskMatches(const store::Store& st, DeskSeries series, const QList<QPair<QString, QString>>& keys);
// The query's keys, in screen order.
const QList<QueryField>& queryFields(DeskSeries series);

class DeskQueryForm : public framework::StdForms {
    Q_OBJECT
public:
    DeskQueryForm(framework::FormEnv& env, DeskSeries series);

    QLineEdit* key(int index) const;
    // OK: a typed number comes back padded to the number's width; otherwise
    // the list of the matches opens and its pick comes back (blanks when it
    // was cancelled). False while a key is refused.
    bool confirm();
    // Cancel: an empty answer.
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    void keysFollow();
    DeskSeries m_series;
    QList<QLineEdit*> m_keys;
    QList<framework::FGetKey*> m_lookups;
};

// `looksvev1`: the earlier messages, opened with ("ctmno"|"supno"|"name", value).
class HistoryList : public framework::StdForms {
    Q_OBJECT
public:
    explicit HistoryList(framework::FormEnv& env);
    QTableWidget* grid() const { return m_grid; }

protected:
    void afterStart(const QVariantList& args) override;

private:
    QTableWidget* m_grid;
};

// Opens the history list over that selection; false (and the message) when
// it holds nothing.
bool showHistory(framework::StdForms& caller, const QString& by, const QString& value, const QString& emptyMessage);

} // namespace vn::addons
