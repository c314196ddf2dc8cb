// The query windows, result lists and number pickers of requisitions,
// purchases, purchase returns and payments, and the source pickers the
// purchase and purchase-return forms take lines from: the same windows as
// the sales documents', with the buying side's captions and columns.

#include "trade/documentqueryforms.h"

#include "core/messages.h"
#include "framework/picker.h"
#include "store/store.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "framework/registry.h"
#include "store/texts.h"
#include "trade/documentquery.h"

namespace vn::trade {

using store::uiText;

// Asks for a requisition number. The answer is left in pkeyvalue by ok or cancel, which also
// release the window.
ChoicePrepoForm::ChoicePrepoForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("choiceprepo"))
{
    setWindowTitle(QStringLiteral("請購單資料選擇視窗"));
    pcondflag = framework::ScreenMode::Editing;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("prepono"));
    form->addRow(QStringLiteral("請購單號"), m_number);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* okButton = new QPushButton(uiText(env.g.english(), "確定", "OK"), this);
    auto* cancelButton = new QPushButton(uiText(env.g.english(), "取消", "Cancel"), this);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, [this] { (void)ok(); });  // shown
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
}

// Accepts a blank number or one that is on file. Any other number keeps the window open for
// another try and answers false.
bool ChoicePrepoForm::ok()
{
    const QString number = m_number->text().trimmed();
    if (!number.isEmpty()) {
        auto found = env().store.scalar(QStringLiteral("SELECT count(*) FROM st.prepo WHERE prepono = :n"), {{QStringLiteral("n"), number}});
        // A failed query is treated like a missing document, except that the message is the
        // query's own.
        if (!found || found->toInt() == 0) {
            core::msgbox(g(), found ? uiText(g().english(), "此資料不在檔內", "Not on file") : found.message());
            return false;
        }
    }
    // The answer is padded to ten characters: "A123" gets six blanks behind it, and a blank entry
    // becomes ten blanks. That keeps an empty OK apart from cancel, which answers no characters at
    // all.
    pkeyvalue = number.left(10).leftJustified(10, u' ');
    // pkeyvalue is set before release, so the answer is there by the time the window is let go.
    release();
    return true;
}

void ChoicePrepoForm::cancel()
{
    // A caller must look at the length before trimming: trimmed, this answer and a blank OK look
    // alike.
    pkeyvalue = QString();
    release();
}

// Registers three windows for each kind of document, namely query, result list and picker, and
// then the single windows that do not follow this pattern.
void registerPurchaseQueryScreens(framework::ScreenRegistry& registry)
{
    using framework::FormEnv;
    using framework::PickerColumn;
    // One kind of document. The query window is given the list's name, so `list` has to match the
    // name the list is registered under.
    struct Member {
        const char* query;
        const char* queryCaption;
        const char* list;
        const char* listCaption;
        const char* picker;
        const char* pickerCaption;
        const char* view;
        QList<const char*> columns;      // number, date, party, name, amount, last
        QList<const char*> headers;      // of the result list
        QList<const char*> pickerHeaders;
        // It is 1 where the result list has a sixth caption and 0 where it has five.
        int lastValue;                   // the kind's value in the last column
    };
    // Requisitions show a sixth column in the result list but not in the picker, so their
    // `headers` are longer than their `columns`. Payments have five columns in both.
    const Member members[] = {
        {"preposfmt", "廠商請購資料查詢", "lookprepo", "廠商請購單瀏覽", "seekprepo", "廠商請購單瀏覽", "prepo_sv",
         {"prepono", "datadate", "supno", "supname", "tamount"},
         {"請購單號", "下單日期", "廠商代號", "廠商名稱", "請購金額", "業務代號"},
         {"請購單號", "下單日期", "廠商代號", "廠商名稱", "採購金額"}, 1},
        {"inpsfmt", "廠商進貨查詢處理", "lookinp", "進貨單據瀏覽", "seekinp", "廠商進貨單查詢視窗", "inp_sv",
         {"tradeno", "tradedate", "supno", "supname", "tamount", "recpno"},
         {"進貨單號", "進貨日期", "廠商代號", "廠商名稱", "進貨金額", "發票號碼"},
         {"進貨單號", "進貨日期", "廠商代號", "廠商名稱", "進貨金額", "發票號碼"}, 1},
        {"ibpsfmt", "廠商退貨查詢處理", "lookibp", "退貨單據瀏覽", "seekibp", "廠商退貨單查詢視窗", "inpback_sv",
         {"tradeno", "tradedate", "supno", "supname", "tamount", "recpno"},
         {"退貨單號", "退貨日期", "廠商代號", "廠商名稱", "退貨金額", "發票號碼"},
         {"退貨單號", "退貨日期", "廠商代號", "廠商名稱", "退貨金額", "發票號碼"}, 1},
        {"cashoutsfmt", "付款沖帳查詢處理", "lookcashout", "付款沖帳瀏覽視窗", "seekcashout", "付款沖帳查詢", "cashout_sv",
         {"cashino", "datadate", "supno", "supname", "totpay"},
         {"付款單號", "沖帳日期", "廠商代號", "廠  商  名  稱", "沖帳金額"},
         {"沖款單號", "沖帳日期", "廠商代號", "廠  商  名  稱", "沖抵帳款額"}, 0},
    };
    // Captions are UTF-8 literals, so fromUtf8 is needed; fromLatin1 would garble the Chinese
    // text.
    auto texts = [](const QList<const char*>& list) {
        QStringList out;
        for (const char* t : list)
            out << QString::fromUtf8(t);
        return out;
    };
    // Names and captions are copied into locals, and the lambdas capture those by value. They run
    // when a window is opened, long after `members` is gone, so capturing `m` by reference would
    // leave them dangling.
    for (const Member& m : members) {
        const QString query = QLatin1String(m.query);
        const QString list = QLatin1String(m.list);
        const QString caption = QString::fromUtf8(m.queryCaption);
        registry.add(query, [query, caption, list](FormEnv& e) {
            // The result of documentQueryKind is dereferenced unchecked, so a query name added to
            // the table must also be known there.
            return std::make_unique<DocumentQueryForm>(e, *documentQueryKind(query), caption, list);
        });
        const QStringList headers = texts(m.headers);
        const QString listCaption = QString::fromUtf8(m.listCaption);
        const int last = m.lastValue;
        registry.add(list, [listCaption, headers, last](FormEnv& e) {
            return std::make_unique<DocumentListForm>(e, listCaption, headers, QString(), last);
        });
        QList<PickerColumn> columns;
        // Columns and captions are paired by position; a column without a caption gets an empty
        // one instead of reading past the list.
        for (int i = 0; i < m.columns.size(); ++i)
            columns.append({QLatin1String(m.columns[i]), QString::fromUtf8(m.pickerHeaders.value(i, ""))});
        const QString pickerCaption = QString::fromUtf8(m.pickerCaption);
        const QString view = QLatin1String(m.view);
        // The picker reads a view and not the document table, so the names in `columns` must be
        // columns of that view.
        registry.add(QLatin1String(m.picker), [pickerCaption, view, columns](FormEnv& e) {
            return std::make_unique<framework::PickerForm>(e, pickerCaption, view, columns);
        });
    }
    // The supplier's purchase prices of a goods, newest first; the pick answers its price.
    registry.add(QStringLiteral("lookiprice"), [texts](FormEnv& e) {
        // `texts` is captured by value, as the captions are only converted when the window opens.
        // There are five captions and no sixth column, hence the 0.
        return std::make_unique<DocumentListForm>(e, QStringLiteral("最近進貨進價"), texts({"進貨單號", "進貨日期", "廠商代號", "廠商名稱", "進    價"}), QString(), 0,
                                                  true);
    });
    registry.add(QStringLiteral("choiceprepo"), [](FormEnv& e) { return std::make_unique<ChoicePrepoForm>(e); });
    // The source pickers answer the picked number, or empty text when cancelled.
    registry.add(QStringLiteral("lookprepo1"), [texts](FormEnv& e) {
        // The same title and captions as lookprepo under a second name; a change to the columns
        // there has to be made here too.
        return std::make_unique<DocumentListForm>(e, QStringLiteral("廠商請購單瀏覽"),
                                                  texts({"請購單號", "下單日期", "廠商代號", "廠商名稱", "請購金額", "業務代號"}), QString(), 1);
    });
    registry.add(QStringLiteral("lookinp1"), [texts](FormEnv& e) {
        // Repeats the title and captions of lookinp in the same way, with the invoice number as
        // the sixth column and therefore 1 as the last value.
        return std::make_unique<DocumentListForm>(e, QStringLiteral("進貨單據瀏覽"),
                                                  texts({"進貨單號", "進貨日期", "廠商代號", "廠商名稱", "進貨金額", "發票號碼"}), QString(), 1);
    });
}

} // namespace vn::trade
