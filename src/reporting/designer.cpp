/*
 * Edits report layouts on a graphics scene and scripts in a text box, both as modal dialogs
 * reached through AdjustActions. In the designer m_layout holds the data, and the scene is a
 * drawing that rebuild makes afresh from it. Dragging changes scene items only, so syncFromScene
 * has to copy them back before the layout is changed, saved or previewed, or the moves are lost.
 * Items know their object by band and object index, hence the fixed order of sync, change,
 * rebuild. Checking a script saves it first.
 */
#include "reporting/designer.h"

#include "reporting/adjust.h"
#include "reporting/exportscript.h"
#include "reporting/previewwindow.h"
#include "reporting/xreport.h"
#include "store/texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGraphicsLineItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace vn::reporting {

using store::Status;
using store::uiText;

namespace {

// Layout measures are in millimetres and scene positions in pixels: 30 mm is drawn 120 pixels
// wide. Values are multiplied on the way into the scene and divided on the way back.
constexpr double kScale = 4.0;     // scene pixels per millimetre
constexpr double kBandGap = 6.0;   // mm between bands, for the band's caption
// Keys for QGraphicsItem::data. A band's area carries only the first and an object's item both, so
// a valid kObjectRole is the test for an object.
constexpr int kBandRole = 0, kObjectRole = 1;

// An object on the page: moved by dragging, sized by its bottom-right corner.
class ObjectItem : public QGraphicsRectItem {
public:
    // The rectangle starts at the item's own origin and the place goes into pos(). As the parent
    // is the band's area, pos() is the distance from the band's top-left corner, which
    // syncFromScene relies on.
    ObjectItem(const QRectF& r, QGraphicsItem* parent) : QGraphicsRectItem(QRectF(QPointF(), r.size()), parent)
    {
        setPos(r.topLeft());
        setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
        setPen(QPen(Qt::darkBlue, 0));
        setBrush(QColor(200, 220, 255, 120));
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        const QPointF corner = rect().bottomRight();
        // A press within 8 pixels (2 mm) of the corner, counted as x plus y distance, starts
        // sizing. The base class still gets the press, so the object is selected in either case.
        m_resizing = (e->pos() - corner).manhattanLength() < 2.0 * kScale;
        QGraphicsRectItem::mousePressEvent(e);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override
    {
        // While sizing, the base class is not called, as it would drag the item along with the
        // mouse.
        if (!m_resizing) {
            QGraphicsRectItem::mouseMoveEvent(e);
            return;
        }
        QRectF r = rect();
        // The top-left stays at the origin, so the mouse position is the new size itself. The
        // width stops at 1 mm; the height may go down to 0.
        r.setBottomRight(QPointF(std::max(e->pos().x(), kScale), std::max(e->pos().y(), 0.0)));
        setRect(r);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override
    {
        m_resizing = false;
        QGraphicsRectItem::mouseReleaseEvent(e);
    }

private:
    bool m_resizing = false;
};

// A picture shows its file name and falls back to the expression, a barcode the other way round.
// Lines and boxes get no caption.
QString objectCaption(const LayoutObject& o)
{
    switch (o.kind) {
    case ObjectKind::Text: return o.value;
    case ObjectKind::Field: return u'[' + o.exprText + u']';
    case ObjectKind::Picture: return QStringLiteral("圖片 ") + (o.value.isEmpty() ? o.exprText : o.value);
    case ObjectKind::Barcode: return QStringLiteral("條碼 ") + (o.exprText.isEmpty() ? o.value : o.exprText);
    default: return {};
    }
}

// The starting point for a layout whose file does not exist yet: three empty bands of 12, 6 and 8
// mm, with the page settings left at the defaults of Layout.
Layout newLayout(const QString& name)
{
    Layout l;
    l.name = name;
    for (auto [kind, height] : {std::pair{BandKind::PageHeader, 12.0}, {BandKind::Detail, 6.0}, {BandKind::PageFooter, 8.0}}) {
        Band b;
        b.kind = kind;
        b.height = height;
        l.bands.push_back(b);
    }
    return l;
}

} // namespace

LayoutDesigner::LayoutDesigner(ReportSession& s, const QString& path, QVariantMap variables, QWidget* parent)
    : QDialog(parent ? parent : s.parentWidget()), m_s(s), m_path(path), m_variables(std::move(variables))
{
    setWindowTitle(uiText(m_s.globals().english(), "報表設計", "Report design") + QStringLiteral(" - ") + QFileInfo(path).fileName());
    setModal(true);
    // A missing file gives a new layout, while a file that fails to load sets m_error and leaves
    // m_layout at its defaults. The dialog opens in both cases, but save() refuses in the second.
    if (QFileInfo::exists(path)) {
        auto l = loadLayout(path, m_s.globals().english());
        if (l)
            m_layout = std::move(*l);
        else
            m_error = l.message();
    } else {
        // Only the last suffix is dropped: "Sales.V2.abc" gives the name "sales.v2".
        m_layout = newLayout(QFileInfo(path).completeBaseName().toLower());
    }

    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &LayoutDesigner::showProperties);

    auto* tools = new QToolBar(this);
    m_band = new QComboBox(tools);
    tools->addWidget(m_band);
    const QList<QPair<QString, ObjectKind>> kinds = {
        {uiText(m_s.globals().english(), "文字", "Text"), ObjectKind::Text},   {uiText(m_s.globals().english(), "欄位", "Field"), ObjectKind::Field},
        {uiText(m_s.globals().english(), "線條", "Line"), ObjectKind::Line},   {uiText(m_s.globals().english(), "方框", "Box"), ObjectKind::Box},
        {uiText(m_s.globals().english(), "圖片", "Picture"), ObjectKind::Picture}, {uiText(m_s.globals().english(), "條碼", "Barcode"), ObjectKind::Barcode}};
    for (const auto& [caption, kind] : kinds) {
        // Before C++20 a lambda cannot capture a structured binding, so the kind is copied to a
        // plain variable. It is captured by value because the action runs long after the loop has
        // ended.
        const ObjectKind k = kind;
        // The band is read when the action is triggered, so the object goes into the band chosen
        // in the box at that moment.
        tools->addAction(caption, this, [this, k] { addObject(k, currentBand()); });
    }
    tools->addSeparator();
    tools->addAction(uiText(m_s.globals().english(), "刪除", "Delete"), this, &LayoutDesigner::deleteSelected);
    tools->addAction(uiText(m_s.globals().english(), "存檔", "Save"), this, [this] {
        if (auto st = save(); !st)
            m_s.msgbox(QStringLiteral("W") + st.message());
    });
    tools->addAction(uiText(m_s.globals().english(), "預覽", "Preview"), this, [this] {
        auto doc = previewDocument();
        QDialog d(this);
        d.setWindowTitle(uiText(m_s.globals().english(), "報表預覽器 V1.0", "Report Preview V1.0"));
        auto* view = new PageView;
        view->setDocument(doc);
        auto* area = new QScrollArea(&d);
        // The scroll area takes ownership of the view, which therefore needs no parent of its own
        // and goes away with the dialog.
        area->setWidget(view);
        auto* lay = new QVBoxLayout(&d);
        lay->addWidget(area);
        d.resize(900, 700);
        d.exec();
    });
    tools->addAction(uiText(m_s.globals().english(), "結束", "Close"), this, &QDialog::accept);

    auto* panel = new QWidget(this);
    auto* form = new QFormLayout(panel);
    m_kind = new QLabel(panel);
    // One decimal matches the tenth of a millimetre to which syncFromScene rounds.
    auto spin = [panel](double max) {
        auto* b = new QDoubleSpinBox(panel);
        b->setRange(0, max);
        b->setDecimals(1);
        b->setSingleStep(0.5);
        return b;
    };
    m_x = spin(1000);
    m_y = spin(1000);
    m_w = spin(1000);
    m_h = spin(1000);
    m_size = spin(200);
    m_value = new QLineEdit(panel);
    m_expr = new QLineEdit(panel);
    m_align = new QComboBox(panel);
    m_align->addItems({uiText(m_s.globals().english(), "靠左", "Left"), uiText(m_s.globals().english(), "置中", "Centre"), uiText(m_s.globals().english(), "靠右", "Right")});
    m_bold = new QCheckBox(panel);
    form->addRow(uiText(m_s.globals().english(), "種類", "Kind"), m_kind);
    form->addRow(QStringLiteral("X (mm)"), m_x);
    form->addRow(QStringLiteral("Y (mm)"), m_y);
    form->addRow(uiText(m_s.globals().english(), "寬 (mm)", "Width (mm)"), m_w);
    form->addRow(uiText(m_s.globals().english(), "高 (mm)", "Height (mm)"), m_h);
    form->addRow(uiText(m_s.globals().english(), "文字/檔名", "Text/file"), m_value);
    form->addRow(uiText(m_s.globals().english(), "運算式", "Expression"), m_expr);
    form->addRow(uiText(m_s.globals().english(), "對齊", "Alignment"), m_align);
    form->addRow(uiText(m_s.globals().english(), "字型大小", "Font size"), m_size);
    form->addRow(uiText(m_s.globals().english(), "粗體", "Bold"), m_bold);
    auto* apply = new QPushButton(uiText(m_s.globals().english(), "套用", "Apply"), panel);
    form->addRow(apply);
    connect(apply, &QPushButton::clicked, this, &LayoutDesigner::applyProperties);

    auto* body = new QHBoxLayout;
    body->addWidget(m_view, 1);
    body->addWidget(panel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tools);
    lay->addLayout(body);
    resize(1100, 800);
    // Comes last because it fills the band box and ends in showProperties, which touches the
    // property editors created above.
    rebuild();
}

// Draws the bands below one another, a caption in the gap above each. A new layout puts its areas
// at 6, 24 and 36 mm, that is at 24, 96 and 144 pixels. The old items and their selection are gone
// afterwards, so callers that want an object selected call select() again.
void LayoutDesigner::rebuild()
{
    m_scene->clear();
    // Remembered before the box is cleared, which resets its index to -1. The loop below has its
    // own variable of the same name; the last lines use this one.
    const int band = m_band->currentIndex();
    m_band->clear();
    const QSizeF page = m_layout.pageSizeMm();
    const double width = page.width() - m_layout.margins.left() - m_layout.margins.right();
    double y = 0;
    for (int b = 0; b < int(m_layout.bands.size()); ++b) {
        const Band& band = m_layout.bands[b];
        QString caption = bandKindName(band.kind) + (band.group.isEmpty() ? QString() : u' ' + band.group);
        if (band.columns > 1)
            caption += QStringLiteral(" ×%1").arg(band.columns);
        m_band->addItem(caption);
        auto* label = m_scene->addSimpleText(caption);
        label->setPos(0, y * kScale);
        y += kBandGap;
        auto* area = m_scene->addRect(QRectF(0, 0, width * kScale, band.height * kScale), QPen(Qt::gray, 0),
                                      QBrush(QColor(250, 250, 250)));
        area->setPos(0, y * kScale);
        area->setData(kBandRole, b);
        // A band across: where its next columns begin on the page.
        for (int c = 1; c < band.columns; ++c) {
            const double x = band.columnOffset(c, width) * kScale;
            auto* edge = new QGraphicsLineItem(x, 0, x, band.height * kScale, area);
            edge->setPen(QPen(Qt::gray, 0, Qt::DashLine));
        }
        for (int o = 0; o < int(band.objects.size()); ++o) {
            const LayoutObject& obj = band.objects[o];
            // A line of height 0 is drawn 0.5 mm (2 pixels) high so that the mouse can catch it.
            // The layout keeps its 0, and syncFromScene takes care not to copy the drawn height
            // back.
            const QRectF r(obj.rect.x() * kScale, obj.rect.y() * kScale, std::max(obj.rect.width(), 0.5) * kScale,
                           std::max(obj.rect.height(), 0.5) * kScale);
            auto* item = new ObjectItem(r, area);
            item->setData(kBandRole, b);
            item->setData(kObjectRole, o);
            // As a child of the object's item the caption moves with it when dragged.
            auto* text = new QGraphicsSimpleTextItem(objectCaption(obj), item);
            text->setPos(1, 0);
        }
        y += band.height;
    }
    // The first call finds index -1 and ends on band 0. The inner max keeps the upper bound from
    // falling below the lower one when there are no bands, a case std::clamp does not allow.
    m_band->setCurrentIndex(std::clamp(band, 0, std::max(0, m_band->count() - 1)));
    showProperties();
}

int LayoutDesigner::currentBand() const { return m_band->currentIndex(); }

// Gives band and object index of the first selected object in the scene's list, or -1 for both.
// With several selected, the properties and Delete therefore act on one of them.
QPair<int, int> LayoutDesigner::selected() const
{
    const auto items = m_scene->selectedItems();
    for (QGraphicsItem* it : items)
        if (it->data(kObjectRole).isValid())
            return {it->data(kBandRole).toInt(), it->data(kObjectRole).toInt()};
    return {-1, -1};
}

// Setting the selection makes the scene signal the change, which fills the property panel through
// showProperties. Indexes that match no item leave nothing selected.
void LayoutDesigner::select(int band, int object)
{
    m_scene->clearSelection();
    for (QGraphicsItem* it : m_scene->items())
        if (it->data(kObjectRole).isValid() && it->data(kBandRole).toInt() == band && it->data(kObjectRole).toInt() == object)
            it->setSelected(true);
}

void LayoutDesigner::addObject(ObjectKind kind, int band)
{
    // currentBand() is -1 when the band box is empty, so such a call ends here.
    if (band < 0 || band >= int(m_layout.bands.size()))
        return;
    syncFromScene();
    LayoutObject o;
    o.kind = kind;
    o.font = m_layout.font;
    // A line starts as 40 by 0 mm, flat. Other kinds are 30 mm wide and at most 5 mm high, less in
    // a low band: a band of 3 mm gives 30 by 3.
    o.rect = QRectF(0, 0, kind == ObjectKind::Line ? 40 : 30, kind == ObjectKind::Line ? 0 : std::min(5.0, m_layout.bands[band].height));
    if (kind == ObjectKind::Text)
        o.value = uiText(m_s.globals().english(), "文字", "Text");
    if (kind == ObjectKind::Field || kind == ObjectKind::Barcode) {
        // The text is an empty string literal, a constant expression, so the result is taken
        // without a test. Text and parsed form are set together, as applyProperties also does.
        o.exprText = QStringLiteral("\"\"");
        o.expr = std::move(*Expr::parse(o.exprText));
    }
    m_layout.bands[band].objects.push_back(std::move(o));
    rebuild();
    // The new object was appended, so its index is the last one.
    select(band, int(m_layout.bands[band].objects.size()) - 1);
}

void LayoutDesigner::deleteSelected()
{
    const auto [b, o] = selected();
    if (b < 0)
        return;
    // Has to run before the erase: afterwards the later objects move down by one, and the items'
    // stored indexes would write positions into the wrong objects.
    syncFromScene();
    auto& objects = m_layout.bands[b].objects;
    objects.erase(objects.begin() + o);
    rebuild();
}

// Copies place and size of the drawn objects into the layout, rounded to 0.1 mm. An item at x = 41
// pixels is at 10.25 mm and is stored as 10.3.
void LayoutDesigner::syncFromScene()
{
    for (QGraphicsItem* it : m_scene->items()) {
        if (!it->data(kObjectRole).isValid())
            continue;
        const int b = it->data(kBandRole).toInt(), o = it->data(kObjectRole).toInt();
        // The indexes date from the last rebuild; an item whose indexes no longer fit the layout
        // is skipped instead of reading past the end.
        if (b >= int(m_layout.bands.size()) || o >= int(m_layout.bands[b].objects.size()))
            continue;
        // The cast holds because only ObjectItem, a rectangle item, is given a kObjectRole.
        auto* r = static_cast<QGraphicsRectItem*>(it);
        LayoutObject& obj = m_layout.bands[b].objects[o];
        // A line of width or height exactly 0 keeps it, whatever the item measures. Otherwise the
        // 0.5 mm it is drawn with would turn a 40 by 0 line into 40 by 0.5.
        const double w = obj.kind == ObjectKind::Line && obj.rect.width() == 0 ? 0 : r->rect().width() / kScale;
        const double h = obj.kind == ObjectKind::Line && obj.rect.height() == 0 ? 0 : r->rect().height() / kScale;
        obj.rect = QRectF(std::round(r->pos().x() / kScale * 10) / 10, std::round(r->pos().y() / kScale * 10) / 10,
                          std::round(w * 10) / 10, std::round(h * 10) / 10);
    }
}

// Runs on a change of selection and at the end of rebuild. Without a selected object the editors
// are disabled but keep their last values; only the kind is cleared.
void LayoutDesigner::showProperties()
{
    const auto [b, o] = selected();
    const bool any = b >= 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_x, m_y, m_w, m_h, m_value, m_expr, m_align, m_size, m_bold})
        w->setEnabled(any);
    if (!any) {
        m_kind->clear();
        return;
    }
    // Brings in positions dragged since the last sync, so the panel shows where the object is now.
    syncFromScene();
    const LayoutObject& obj = m_layout.bands[b].objects[o];
    m_kind->setText(objectKindName(obj.kind));
    m_x->setValue(obj.rect.x());
    m_y->setValue(obj.rect.y());
    m_w->setValue(obj.rect.width());
    m_h->setValue(obj.rect.height());
    m_value->setText(obj.value);
    m_expr->setText(obj.exprText);
    m_align->setCurrentIndex(obj.align & Qt::AlignHCenter ? 1 : obj.align & Qt::AlignRight ? 2 : 0);
    m_size->setValue(obj.font.size);
    m_bold->setChecked(obj.font.bold);
}

void LayoutDesigner::applyProperties()
{
    const auto [b, o] = selected();
    if (b < 0)
        return;
    syncFromScene();
    LayoutObject& obj = m_layout.bands[b].objects[o];
    // Parsed before any property is written: a faulty expression is reported and the object keeps
    // its old expression, text and font.
    auto e = Expr::parse(m_expr->text(), m_s.globals().english());
    if (!e) {
        m_s.msgbox(QStringLiteral("W") + e.message());
        return;
    }
    obj.rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
    obj.value = m_value->text();
    obj.exprText = m_expr->text();
    obj.expr = std::move(*e);
    obj.align = m_align->currentIndex() == 1 ? Qt::AlignHCenter : m_align->currentIndex() == 2 ? Qt::AlignRight : Qt::AlignLeft;
    // Apply marks the font as the object's own only when size or bold in the panel differs from
    // what the object has. A change of position alone leaves ownFont as it was.
    if (obj.font.size != m_size->value() || obj.font.bold != m_bold->isChecked()) {
        obj.ownFont = true;
        obj.font.size = m_size->value();
        obj.font.bold = m_bold->isChecked();
    }
    rebuild();
    // rebuild replaced the items, so the object is selected again by its indexes, which Apply does
    // not change.
    select(b, o);
}

// The target is written only in the last step; a layout that fails to read back returns the
// parser's message and the file stays as it is.
Status LayoutDesigner::save()
{
    // A layout that could not be read is never replaced by what was shown instead.
    if (!m_error.isEmpty())
        return Status::fail(m_error);
    syncFromScene();
    // What is saved must read back: check it the way the engine will.
    auto check = parseLayout(writeLayout(m_layout), m_layout.name, m_s.globals().english());
    if (!check)
        return check.status();
    return saveLayout(m_layout, m_path, m_s.globals().english());
}

// Lays the current design out with no data rows, using the variables given by the opener. The
// layout goes through its written form, so unsaved changes are included and the preview shows what
// a save would store. If that text cannot be parsed, an empty Layout is used.
std::shared_ptr<ReportDocument> LayoutDesigner::previewDocument()
{
    syncFromScene();
    ReportJob job;
    job.rows = &m_noRows;
    job.variables = m_variables;
    job.nTotpage = 1;
    auto layout = parseLayout(writeLayout(m_layout), m_layout.name, m_s.globals().english());
    return runLayout(m_s, job, std::make_shared<Layout>(layout ? std::move(*layout) : Layout()));
}

ScriptEditor::ScriptEditor(const QString& path, bool english, QWidget* parent)
    : QDialog(parent), m_path(path), m_english(english)
{
    setWindowTitle(QFileInfo(path).fileName());
    setModal(true);
    m_text = new QPlainTextEdit(this);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        m_text->setPlainText(QString::fromUtf8(f.readAll()));
    m_status = new QLabel(this);
    auto* saveButton = new QPushButton(uiText(m_english, "存檔", "Save"), this);
    auto* checkButton = new QPushButton(uiText(m_english, "編譯檢查", "Compile check"), this);
    auto* close = new QPushButton(uiText(m_english, "結束", "Close"), this);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        auto st = save();
        m_status->setText(st ? uiText(m_english, "已存檔", "Saved") : st.message());
    });
    // check() shows its outcome on the editor's status line.
    connect(checkButton, &QPushButton::clicked, this, [this] { (void)check(); });  // shown
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(checkButton);
    buttons->addWidget(saveButton);
    buttons->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_text);
    lay->addLayout(buttons);
    resize(800, 600);
}

Status ScriptEditor::save()
{
    QSaveFile f(m_path);
    const QByteArray bytes = m_text->toPlainText().toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only on commit. The tests run
    // from left to right and stop at the first failure, so a failed open or short write never
    // reaches commit and the old script stays.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return Status::fail(uiText(m_english, "檔案無法寫入:%1", "The file cannot be written: %1").arg(m_path));
    return Status::ok();
}

// compileScript reads the file, not the text box, so the text is saved first. When the save fails,
// nothing is compiled and the save's message is shown and returned.
Status ScriptEditor::check()
{
    auto st = save();
    if (st)
        st = compileScript(m_path, m_english);
    m_status->setText(st ? uiText(m_english, "編譯完成", "Compiled") : st.message());
    return st;
}

namespace {

// Both calls run a modal dialog through exec(), so they return only when the user has closed it,
// as the interface requires.
class DesktopAdjustActions : public AdjustActions {
public:
    void design(ReportSession& s, const QString& layoutPath, const QVariantMap& variables) override
    {
        LayoutDesigner d(s, layoutPath, variables);
        // The load error is shown before the designer opens. The designer still opens, but its
        // save() keeps refusing with the same message.
        if (!d.loadError().isEmpty())
            s.msgbox(QStringLiteral("W") + d.loadError());
        d.exec();
    }
    void edit(ReportSession& s, const QString& scriptPath) override
    {
        ScriptEditor e(scriptPath, s.globals().english(), s.parentWidget());
        e.exec();
    }
};

} // namespace

std::unique_ptr<AdjustActions> desktopAdjustActions() { return std::make_unique<DesktopAdjustActions>(); }

} // namespace vn::reporting
