/*
 * Gives the screen registry a factory for each goods, supplier and related screen name, so that a
 * window can be opened by name without knowing its class. Registration itself builds no form: a
 * factory makes a new one from the FormEnv it is called with and hands over ownership through a
 * unique_ptr. The pickers and the code prompts are shared classes that differ only in the data
 * they are given.
 */
#include "masters/masterscreens.h"

#include "framework/picker.h"
#include "framework/registry.h"
#include "masters/copyprompt.h"
#include "masters/goodscompanions.h"
#include "masters/goodsform.h"
#include "masters/newgoods.h"
#include "masters/partyforms.h"
#include "masters/seekgood.h"
#include "masters/supssfmt.h"
#include "masters/stockreportforms.h"

namespace vn::masters {

namespace {

std::unique_ptr<framework::StdForms> seeksup(framework::FormEnv& env)
{
    // Each column pairs a field name with its heading. The picker is kept in a variable because
    // its size is set before it is returned.
    auto picker = std::make_unique<framework::PickerForm>(
        env, QStringLiteral("廠商選擇視窗"), QStringLiteral("sup_sv"),
        QList<framework::PickerColumn>{{QStringLiteral("supno"), QStringLiteral("廠商代號")},
                                       {QStringLiteral("supname"), QStringLiteral("廠  商  名  稱")},
                                       {QStringLiteral("attention"), QStringLiteral("聯絡人")},
                                       {QStringLiteral("tel1"), QStringLiteral("電      話")},
                                       {QStringLiteral("fax1"), QStringLiteral("傳    真")},
                                       {QStringLiteral("addressc"), QStringLiteral("公  司  地  址")}});
    picker->resize(820, 420);
    return picker;
}

std::unique_ptr<framework::StdForms> seekgkind(framework::FormEnv& env)
{
    return std::make_unique<framework::PickerForm>(env, QStringLiteral("貨品類別選擇視窗"), QStringLiteral("gkind_sv"),
                                                   QList<framework::PickerColumn>{{QStringLiteral("kindno"), QStringLiteral("類 別 名 稱 ")}});
}

} // namespace

void registerGoodsScreens(framework::ScreenRegistry& registry)
{
    // The name is the key by which screens ask for each other. The goods screen, for one, disables
    // a button while no screen of the wanted name exists, so changing a key here can switch off a
    // button elsewhere. The lambdas capture nothing and so may outlive this function.
    registry.add(QStringLiteral("goods"), [](framework::FormEnv& env) { return std::make_unique<GoodsForm>(env); });
    registry.add(QStringLiteral("sup"), [](framework::FormEnv& env) { return std::make_unique<SupForm>(env); });
    registry.add(QStringLiteral("sales"), [](framework::FormEnv& env) { return std::make_unique<SalesForm>(env); });
    registry.add(QStringLiteral("editdesc"), [](framework::FormEnv& env) { return std::make_unique<EditDesc>(env); });
    registry.add(QStringLiteral("looksqty"), [](framework::FormEnv& env) { return std::make_unique<LookSqty>(env); });
    registry.add(QStringLiteral("goodsn"), [](framework::FormEnv& env) { return std::make_unique<GoodsN>(env); });
    registry.add(QStringLiteral("supssfmt"), [](framework::FormEnv& env) { return std::make_unique<SupSsfmt>(env); });
    // Opened by name, the query window has no calling goods form: it gets a null caller, and there
    // is no screen for a name query to put in name order.
    registry.add(QStringLiteral("goodsfmt"), [](framework::FormEnv& env) { return std::make_unique<GoodsFmt>(env, nullptr); });
    registry.add(QStringLiteral("seekgood"), [](framework::FormEnv& env) { return std::make_unique<SeekGood>(env); });
    registry.add(QStringLiteral("seeksup"), seeksup);
    registry.add(QStringLiteral("seekgkind"), seekgkind);
    // One class serves this name and goodref, goodadd and supcopy; the prompt passed in makes the
    // difference, and it is built anew on each call of the factory.
    registry.add(QStringLiteral("ctmcopy"), [](framework::FormEnv& env) { return std::make_unique<CopyPrompt>(env, customerCopyPrompt()); });
    registry.add(QStringLiteral("goodref"), [](framework::FormEnv& env) { return std::make_unique<CopyPrompt>(env, goodsCopyPrompt()); });
    registry.add(QStringLiteral("goodadd"), [](framework::FormEnv& env) { return std::make_unique<CopyPrompt>(env, goodsCodePrompt()); });
    registry.add(QStringLiteral("newgoods"), [](framework::FormEnv& env) { return std::make_unique<NewGoods>(env); });
    // pdgtot and pgsaftqty are registered as modeless; the other names here state no modality and
    // take what add() gives without one.
    registry.add(QStringLiteral("pdgtot"), [](framework::FormEnv& env) { return std::make_unique<PdgtotForm>(env); }, std::nullopt,
                 framework::Modality::Modeless);
    registry.add(QStringLiteral("pgsaftqty"), [](framework::FormEnv& env) { return std::make_unique<PgsaftqtyForm>(env); },
                 std::nullopt, framework::Modality::Modeless);
    registry.add(QStringLiteral("pgqty"), [](framework::FormEnv& env) { return std::make_unique<PgqtyForm>(env); });
    registry.add(QStringLiteral("pdgqty"), [](framework::FormEnv& env) { return std::make_unique<PdgqtyForm>(env); });
    registry.add(QStringLiteral("pgio"), [](framework::FormEnv& env) { return std::make_unique<PgioForm>(env); });
    registry.add(QStringLiteral("pmonthg"), [](framework::FormEnv& env) { return std::make_unique<PmonthgForm>(env); });
    registry.add(QStringLiteral("pgoods"), [](framework::FormEnv& env) { return std::make_unique<PgoodsForm>(env); });
    registry.add(QStringLiteral("psup"), [](framework::FormEnv& env) { return std::make_unique<PsupForm>(env); });
    registry.add(QStringLiteral("supcopy"), [](framework::FormEnv& env) { return std::make_unique<CopyPrompt>(env, supplierCopyPrompt()); });
}

} // namespace vn::masters
