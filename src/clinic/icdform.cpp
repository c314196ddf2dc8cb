/*
 * Builds the ICD code master, its query window and its lists. The master edits one buffered
 * cursor, to which its fields are bound by name, and hands its rules to the command menu as
 * callbacks: checks before the save, a uniqueness check inside it and a usage check before a
 * delete. Query and browse run in their own windows, answer with a code and end in goToCode(),
 * which moves the cursor and redraws the form.
 */
#include "clinic/icdform.h"

#include "clinic/icdcodes.h"
#include "clinic/listpicker.h"
#include "core/messages.h"
#include "core/settingpositions.h"
#include "core/textsplit.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "framework/registry.h"
#include "schema/listviews.h"
#include "schema/oi.h"
#include "store/cursor.h"
#include "store/store.h"
#include "trade/documentquery.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::clinic {

using store::Status;

namespace {

// The session opens the cursor under this name, and the toolbar, the pointer and the bound fields
// find it by the same name.
const QString kIcd = QStringLiteral("icd_v");
constexpr framework::MenuPosition kIcdFunction{17, 8};

// Every code in code order, its code written when a code is added.
store::ViewDef icdEditingSet()
{
    store::ViewDef def = schema::editingSet(kIcd, schema::MakeTable_ICD(), QStringLiteral("icdno")).build();
    for (store::ViewField& f : def.fields)
        if (f.name == u"icdno") {
            f.updatable = true;
            f.updateName = QStringLiteral("oi!icd.icdno");
        }
    return def;
}

// `icdsfmt` ("疾病分類資料查詢"): a code, or parts of the two names.
class IcdQueryForm : public framework::StdForms {
public:
    explicit IcdQueryForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("icdsfmt"))
    {
        setWindowTitle(QStringLiteral("疾病分類資料查詢"));
        auto* layout = new QVBoxLayout(this);
        auto* form = new QFormLayout;
        m_code = new framework::FGetKey(QStringLiteral("icdno"), this, QStringLiteral("ICD代號"));
        m_code->rule().pshowform = QStringLiteral("seekicd");
        m_code->rule().pshowselect = QStringLiteral("icd");
        m_code->rule().pshowkey = QStringLiteral("icdno");
        m_code->rule().pshoworder = QStringLiteral("icdnon");
        // Ten characters is also the width to which icdQueryAnswer() pads a typed code.
        m_code->text1()->setMaxLength(10);
        m_zh = new QLineEdit(this);
        m_zh->setObjectName(QStringLiteral("txtzh"));
        m_zh->setMaxLength(50);
        m_en = new QLineEdit(this);
        m_en->setObjectName(QStringLiteral("txten"));
        m_en->setMaxLength(50);
        form->addRow(m_code);
        form->addRow(QStringLiteral("中文名稱"), m_zh);
        form->addRow(QStringLiteral("英文名稱"), m_en);
        layout->addLayout(form);
        auto* buttons = new QHBoxLayout;
        auto* ok = new QPushButton(QStringLiteral("確定"), this);
        ok->setObjectName(QStringLiteral("cmdok"));
        auto* quit = new QPushButton(QStringLiteral("離開"), this);
        quit->setObjectName(QStringLiteral("cmdquit"));
        buttons->addStretch(1);
        buttons->addWidget(ok);
        buttons->addWidget(quit);
        layout->addLayout(buttons);
        // The names count only while no code is typed.
        connect(m_code->text1(), &QLineEdit::textChanged, this, [this](const QString& t) {
            m_zh->setEnabled(t.trimmed().isEmpty());
            m_en->setEnabled(t.trimmed().isEmpty());
        });
        connect(ok, &QPushButton::clicked, this, [this] {
            // The answer is set before release(), so it is in place when the window closes and
            // query() receives it.
            pkeyvalue = icdQueryAnswer(this->env(), m_code->text1()->text(), m_zh->text(), m_en->text());
            release();
        });
        connect(quit, &QPushButton::clicked, this, [this] {
            // An empty answer becomes an empty text in query(), which then leaves the master on
            // its present row.
            pkeyvalue = QVariant();
            release();
        });
    }

protected:
    void afterStart(const QVariantList&) override
    {
        pcondflag = 3;
        // Clears the answer at the start, so one from an earlier run cannot be taken for a new
        // one.
        pkeyvalue = QVariant();
        refreshForm();
    }

private:
    framework::FGetKey* m_code;
    QLineEdit* m_zh;
    QLineEdit* m_en;
};

} // namespace

QString icdQueryAnswer(framework::FormEnv& env, const QString& code, const QString& zh, const QString& en)
{
    // A typed code is returned without asking the store whether it exists: A01 becomes A01
    // followed by seven blanks. An unknown code is dealt with in goToCode(), which falls back to
    // the first row.
    if (!code.trimmed().isEmpty())
        return code.left(10).leftJustified(10);
    auto codes = icdQuery(env.store, zh, en);
    // A failed query shows its message and then answers ten blanks, the same as a query without
    // matches; query() takes either as no move.
    if (!codes) {
        core::msgbox(env.g, codes.message());
        return QString(10, u' ');
    }
    if (codes->isEmpty())
        return QString(10, u' ');
    // A single match is returned directly without showing a list. It comes without padding, which
    // does no harm because goToCode() trims the code.
    if (codes->size() == 1)
        return codes->first();
    QList<QStringList> columns(3);
    for (const QString& c : *codes) {
        auto q = env.store.exec(QStringLiteral("SELECT icdname, eicdname FROM oi.icd WHERE icdno = :c"), {{QStringLiteral("c"), c}});
        // A code whose names cannot be read still gets two empty texts, which keeps the three
        // columns equally long and the rows aligned.
        const bool found = q && q->next();
        columns[0].append(c);
        columns[1].append(found ? core::rtrim(q->value(0).toString()) : QString());
        columns[2].append(found ? core::rtrim(q->value(1).toString()) : QString());
    }
    // NOSHOW is passed on as a possible answer, and query() tests for it with trade::isNoShow() to
    // tell it from a code.
    return pickFromList(env, QStringLiteral("lookicd"), QStringLiteral("疾病分類資料瀏覽視窗"),
                        {QStringLiteral("ICD代號"), QStringLiteral("中文名稱"), QStringLiteral("英文名稱")}, columns, 0,
                        QStringLiteral("NOSHOW"), false);
}

IcdForm::IcdForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("icd")), m_cmd(new framework::CmdMenu(*this, this)), m_pointer(new framework::FPointer(*this, this))
{
    setWindowTitle(QStringLiteral("疾病分類資料建立"));
    function = kIcdFunction;
    pxytype = 2;
    auto* layout = new framework::DocumentLayout(*this, 1);
    m_cmd->ptablename = kIcd;
    m_cmd->pmainfield = QStringLiteral("icdno");
    // The master has no item rows, so both the menu and the pointer are given an empty list of
    // item tables.
    m_cmd->pitemtables = {};
    m_cmd->prnbtn()->forbid();   // the master prints nothing
    m_pointer->ptablename = kIcd;
    m_pointer->pmainkey = QStringLiteral("icdno");
    m_pointer->pitemtables = {};
    m_pointer->browseHandler = [this] { browse(); };
    m_cmd->seekprg = [this] { query(); };
    // Returning false stops the save. Blank codes are refused first, and capitals are applied only
    // when that check passed and setting 80 is "1"; a failure of either step ends in the same
    // message box.
    m_cmd->beforeSave = [this] {
        Status s = icdBlankCheck(*icd());
        if (s && g().getmark(framework::m80_upper, 1) == u"1")
            s = icdUpperCodes(*icd());
        if (!s)
            core::msgbox(g(), s.message());
        return bool(s);
    };
    // Works on the store handed in by the running save and returns its status without showing a
    // message, unlike the callbacks before the save and the delete.
    m_cmd->inSave = [this](store::Store& st) { return icdUniqueCheck(st, *icd()); };
    m_cmd->beforeDelete = [this] {
        // Tests the code of the cursor's current row, the one the delete is about to remove.
        const Status s = icdDeleteCheck(this->env().store, icd()->value(QStringLiteral("icdno")).toString());
        if (!s) {
            core::msgbox(g(), s.message());
            return false;
        }
        return true;
    };
    layout->setToolbar(m_cmd, m_pointer);
    auto* key = new framework::FGetKey(QStringLiteral("icdno"), layout->body(), QStringLiteral("ICD代號"));
    key->rule().pshowform = QStringLiteral("seekicd");
    key->rule().pshowselect = QStringLiteral("icd");
    key->rule().pshowkey = QStringLiteral("icdno");
    key->rule().pshoworder = QStringLiteral("icdnon");
    // The field in IcdQueryForm has the same lookup rules but not this flag, since there it only
    // searches and here it holds the master's key.
    key->rule().pmainkey = true;
    // Binding takes names, not a cursor, so it can be done here although openData() opens the
    // cursor later.
    key->text1()->bind(kIcd, QStringLiteral("icdno"));
    layout->addField(key);
    for (auto [field, caption] : {std::pair{"icdname", "中文名稱"}, std::pair{"eicdname", "英文名稱"}}) {
        auto* e = new framework::GetKey(QLatin1String(field), layout->body(), QString::fromUtf8(caption));
        e->text1()->bind(kIcd, QLatin1String(field));
        layout->addField(e);
    }
    auto* desc = new framework::TextGet(QStringLiteral("icddesc"), layout->body());
    desc->options.penablephrase = true;
    desc->bind(kIcd, QStringLiteral("icddesc"));
    layout->setLines(desc);
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    layout->setFooter(help);
}

IcdForm::~IcdForm() = default;

// Looks the cursor up by name on each call, so the form keeps no pointer of its own to it.
store::Cursor* IcdForm::icd() const { return session().cursor(kIcd); }

Status IcdForm::openData()
{
    // Table buffering holds edits to several rows until the save, which is why the checks go
    // through the whole cursor by row state instead of looking at the current row.
    auto c = session().openViewDef(icdEditingSet(), store::Buffering::Table, false, kIcd);
    return c ? Status::ok() : c.status();
}

void IcdForm::goToCode(const QString& code)
{
    store::Cursor* c = icd();
    auto found = c->locate(QStringLiteral("icdno"), code.trimmed());
    // A failed search and a code not found are treated alike: the cursor goes to the first row, so
    // the form does not stay on a row unrelated to the request.
    if (!found || !*found)
        showFailure(c->first());
    refreshForm();
}

void IcdForm::query()
{
    // Reset first, so an early return leaves ten blanks and not the code of an earlier query.
    cIcdno = QString(10, u' ');
    if (!env().registry || !env().registry->contains(QStringLiteral("icdsfmt")))
        return;
    cIcdno = env().registry->openModal(env(), QStringLiteral("icdsfmt")).toString();
    if (cIcdno.trimmed().isEmpty())
        return;
    // NOSHOW is turned into an empty code, which no row matches, so the master moves to the first
    // code. A blank answer has already returned above and moves nothing.
    goToCode(trade::isNoShow(cIcdno) ? QString() : cIcdno);
}

void IcdForm::browse()
{
    cIcdno = QString(10, u' ');
    const QString key = framework::openBrowseList(*this, QStringLiteral("lookicdbrs"), framework::BrowseList::sortable(icdBrowseSet()), m_browse);
    if (!key.trimmed().isEmpty())
        cIcdno = key;
    // Unlike query(), this runs for a blank answer too: cIcdno is then ten blanks, nothing
    // matches, and the master shows the first code.
    goToCode(cIcdno);
}

store::ViewDef icdBrowseSet()
{
    // Takes all fields of the table because icdBrowseDesign() also shows icddesc, which the picker
    // does not.
    return store::ViewBuilder("oi", "icd_brs", "oi.icd").allFieldsOf(schema::MakeTable_ICD()).build();
}

framework::BrowseListDesign icdBrowseDesign()
{
    framework::BrowseListDesign d;
    d.title = QStringLiteral("疾病分類基本資料瀏覽");
    const std::pair<const char*, const char*> columns[] = {{"ICD代號", "icdno"}, {"中文名稱", "icdname"}, {"英文名稱", "eicdname"}, {"疾病描述", "icddesc"}};
    for (const auto& [caption, field] : columns)
        d.columns.append({QString::fromUtf8(caption), QLatin1String(field)});
    // Stops at 3 of the 4 columns: code and both names can be sorted, with indexes 0, 1 and 2,
    // while the description is shown without a sort.
    for (int column = 0; column < 3; ++column)
        d.sorts.append({d.columns[column].caption, d.columns[column].field, column});
    return d;
}

void registerIcdScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("icd"), [](framework::FormEnv& e) { return std::make_unique<IcdForm>(e); }, kIcdFunction,
                 framework::Modality::Modal);
    // The names here are used as plain text elsewhere in the file: browse() opens lookicdbrs,
    // query() opens icdsfmt, and the code fields give seekicd as their lookup window.
    framework::registerBrowseList(registry, QStringLiteral("lookicdbrs"), icdBrowseDesign());
    registry.add(QStringLiteral("icdsfmt"), [](framework::FormEnv& e) { return std::make_unique<IcdQueryForm>(e); });
    registry.add(QStringLiteral("seekicd"), [](framework::FormEnv& e) {
        return std::make_unique<framework::PickerForm>(
            e, QStringLiteral("疾病選擇視窗"), QStringLiteral("icd_sv"),
            QList<framework::PickerColumn>{{QStringLiteral("icdno"), QStringLiteral("ICD代號")}, {QStringLiteral("icdname"), QStringLiteral("中文名稱")}});
    });
}

} // namespace vn::clinic
