#pragma once
// The goods master's rules, apart from its screens: what the goods screen
// shows by the settings and the user's cost right, what a save refuses,
// what "複製" copies, the unit factor from a conversion, the query window's
// criteria, the quick add's save and the delete's reference check.
//
// The goods screen edits `st!goods` through its own cursor `goods` (all
// fields, key `goodno`, row-buffered), in code order; after a name query it
// moves in name order for the rest of its life.

#include "core/globals.h"
#include "store/decimal.h"
#include "store/result.h"
#include "store/viewdef.h"

#include <array>
#include <optional>

namespace vn::store {
class Cursor;
class Store;
}

namespace vn::masters {

// A master's user field k (1..5): shown when its switch is "1", with its
// eight-position caption, or "自定(Ck)" when that is blank.
struct UserField {
    bool shown = false;
    QString caption;
};
std::array<UserField, 5> userFields(const core::Globals& g, int switchPosition, int captionPosition);

struct GoodsVisibility {
    bool stock = true;          // stock, safety stock, last in and out, stock by warehouse (5:155)
    bool dealerPrices = false;  // listprice1..5 with their names (main 274)
    QStringList dealerNames;    // cName1..cName5 (main 296, 298 … 304, two positions each)
    std::array<UserField, 5> userFields;
    bool costs = true;          // cost and scost, and the cost columns and reports
};
GoodsVisibility goodsVisibility(const core::Globals& g);

// The goods screen's cursor in code order, or in name order (code breaking ties).
store::ViewDef goodsEditingView(const store::Store& st, bool nameOrder);

// The browse set handed to the goods browse list: every goods field and the
// supplier's name `supname` (blank without a known supplier), in code
// order; for a user who may not see costs the cost fields hold 0.
store::ViewDef goodsBrowseSet(const store::Store& st, bool costs);

// The refusal of a save, or nullopt when the record may be saved.
std::optional<QString> goodsSaveRefusal(const QString& goodno);

// The fields "複製" takes from another goods item; everything else stays.
const QStringList& goodsCopiedFields();
// Puts those fields of the stored goods `from` into the current row of
// `goods` (in its buffer). Fails, changing nothing, when `from` is not on file.
store::Status copyGoods(store::Store& st, const QString& from, store::Cursor& goods);

// The answer of the conversion list (lookunitchg: the sales unit in four
// positions, the sales value and the stock value in ten each) as the unit
// and the factor stock value / sales value. nullopt for a cancelled list
// (a blank unit);
// a sales value of 0 fails with the message to show, changing nothing.
struct UnitFactor {
    QString unit;
    store::Decimal factor;
};
store::Result<std::optional<UnitFactor>> unitFactorFrom(const QString& answer, bool english);
// The conversions whose stock unit is `unit`, for the list; the message
// when there is none.
QString noConversionMessage(const QString& unit);

// The query window's criteria, at most one filled, tried in this order.
enum class GoodsCriterion { Code, Name, Size, Supplier, Maker, Barcode };
struct GoodsMatch {
    QString goodno, goodname, gsize, supno, sgoodno, gbarcode;
};
// The goods the criterion selects, in its order: a code or supplier code
// exactly (as stored), the others by a case-sensitive contains on the
// trimmed text, every character literal (% and _ included).
store::Result<QList<GoodsMatch>> goodsMatches(store::Store& st, GoodsCriterion criterion, const QString& text);
// The same selection as a read-only view of the six columns the match list
// shows; it binds the text as `:t` (DataSession::values).
store::ViewDef goodsMatchView(const store::Store& st, GoodsCriterion criterion);

// Inside a save's transaction, after the new row is written: refuses a code
// that another station stored meanwhile (the code is then on file twice).
store::Status refuseStoredMeanwhile(store::Store& st, const QString& table, const QString& keyField, const QString& code,
                                    const QString& message);
// Inside a delete's transaction: refuses, with a W message naming the code,
// the kind of record and the count, while stored records name `key` of
// `master` ("st.goods", "st.sup", "st.sales"); a goods item is also kept
// while a warehouse holds stock of it.
store::Status refuseDeleteInUse(store::Store& st, const QString& master, const QString& key, const QString& industryWord = {});

// The refusal of a code that is already on file.
QString codeStoredMessage(bool english, const QString& code);
// The quick add's save: writes the appended rows of `goods` (goods_uv) in
// one transaction, refusing a code stored meanwhile; a failure leaves the
// rows in the buffer and the table as it was.
store::Status saveAppendedGoods(store::Store& st, store::Cursor& goods);

} // namespace vn::masters
