#pragma once
// Finding a goods item for a line's goods cell: `getgoods` asks for one of
// four criteria (the maker's goods code, the barcode, the goods kind, a
// part of the name) and `lookgetg` lists the matches of a kind or name
// search for the user to pick one.
//
// The first criterion that is not blank decides, in that order. The
// maker's code and the barcode compare the whole field and answer the
// first match in stored order without a list. A kind lists its goods by
// code, a name the goods whose name contains the text (case-sensitive;
// "%" and "_" are plain characters) by name; one match answers at once,
// none answers nothing and shows no message. Every goods row is searched,
// stopped and service goods included.

#include "framework/stdforms.h"
#include "store/decimal.h"
#include "store/result.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace vn::store {
class Store;
}
namespace vn::framework {
class ScreenRegistry;
}

namespace vn::trade {

struct GoodsPickQuery {
    QString makerCode;   // `sgoodno`, up to 30
    QString barcode;     // `gbarcode`, up to 25
    QString kind;        // `kindno`
    QString name;        // a part of `goodname`, up to 50
};

struct GoodsPickRow {
    QString goodno, goodname, gsize, supno, sgoodno, gbarcode;
    store::Decimal quantity;
};

struct GoodsPickAnswer {
    QString code;                 // the goods found without a list (empty: none)
    QList<GoodsPickRow> rows;     // more than one match of a kind or name search
};

store::Result<GoodsPickAnswer> findGoodsToPick(store::Store& st, const GoodsPickQuery& query);

// The goods kinds as the kind list offers them, in stored order.
store::Result<QStringList> goodsKinds(store::Store& st);

// The answer of both windows: the goods code at its width of 20, or 20 blanks.
QString goodsPickAnswer(const QString& code);

class GetGoodsForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit GetGoodsForm(framework::FormEnv& env);
    QLineEdit* makerEdit() const { return m_maker; }
    QLineEdit* barcodeEdit() const { return m_barcode; }
    QComboBox* kindBox() const { return m_kind; }
    QLineEdit* nameEdit() const { return m_name; }
    // Only one criterion at a time: while one holds text the others are locked.
    void criteriaChanged();
    // Searches by the first criterion given (a list opens for several
    // matches) and closes, found or not.
    void ok();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLineEdit* m_maker;
    QLineEdit* m_barcode;
    QComboBox* m_kind;
    QLineEdit* m_name;
};

// `lookgetg`: the matches handed to it (the first argument, rows as maps of
// the goods fields); a pick answers the row's code, cancel 20 blanks.
class GoodsPickList : public framework::StdForms {
    Q_OBJECT
public:
    explicit GoodsPickList(framework::FormEnv& env);
    QTableWidget* list() const { return m_list; }
    void pick(int row);
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QTableWidget* m_list;
    QStringList m_codes;
};

QVariantList goodsPickRowsArgument(const QList<GoodsPickRow>& rows);

void registerGoodsPick(framework::ScreenRegistry& registry);

} // namespace vn::trade
