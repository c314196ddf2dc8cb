/*
 * Registers three screens as factories that read their arguments by position, a missing one giving
 * an empty value. The two preview screens share PreviewForm, which hands itself to a callback that
 * makes the window to embed.
 */
#include "reporting/reportscreens.h"

#include "framework/registry.h"
#include "reporting/adjustform.h"
#include "reporting/frmpreviewer.h"
#include "store/texts.h"

#include <QVBoxLayout>
#include <functional>

namespace vn::reporting {

namespace {

// A preview window as a form set, so the registry opens it like any screen;
// its exit button releases the form.
class PreviewForm : public framework::StdForms {
public:
    PreviewForm(framework::FormEnv& env, const QString& name,
                const std::function<std::unique_ptr<ReportPreviewWindow>(PreviewForm&)>& make)
        : StdForms(env, name)
    {
        // Ownership leaves the unique_ptr here; addWidget() below makes the window a child of this
        // form, which then deletes it.
        m_window = make(*this).release();
        // Without the dialog's window flags it sits inside the form instead of opening as a window
        // of its own.
        m_window->setWindowFlags(Qt::Widget);
        setWindowTitle(m_window->windowTitle());
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_window);
        // Finishing the dialog alone would leave its surrounding form open.
        connect(m_window, &QDialog::finished, this, &StdForms::release);
    }
    ReportPreviewWindow* window() const { return m_window; }
    ReportJob noRows;

private:
    ReportPreviewWindow* m_window = nullptr;
};

ReportSession& reportsOf(framework::FormEnv& env)
{
    // Precondition of both preview screens: the FormEnv carries a report session.
    Q_ASSERT(env.reports);
    return *env.reports;
}

} // namespace

void registerScreens(framework::ScreenRegistry& registry)
{
    // The toolbars' fallback, opened with the cAdjPrgname they computed: the
    // Screen item on that screen's script.
    registry.addWithArguments(QStringLiteral("scr_stdadj"), [](framework::FormEnv& env, const QVariantList& args) {
        return std::make_unique<AdjustForm>(env, generalAdjustDialog(args.value(0).toString()));
    });

    registry.addWithArguments(QStringLiteral("vnpreview"), [](framework::FormEnv& env, const QVariantList& args) {
        const QString report = args.value(0).toString();
        // Null when the argument is missing or holds another type; the form's own empty job then
        // stands in.
        ReportJob* job = args.value(1).value<ReportJob*>();
        // Capturing locals by reference works because PreviewForm calls the callback within its
        // constructor and doesn't keep it.
        return std::make_unique<PreviewForm>(env, QStringLiteral("vnpreview"), [&](PreviewForm& f) {
            return std::make_unique<ReportPreviewWindow>(reportsOf(env), job ? *job : f.noRows, report, &f);
        });
    });
    registry.addWithArguments(QStringLiteral("frmpreviewer"), [](framework::FormEnv& env, const QVariantList& args) {
        const QString file = args.value(0).toString();
        return std::make_unique<PreviewForm>(env, QStringLiteral("frmpreviewer"), [&](PreviewForm& f) {
            auto viewer = std::make_unique<FrmPreviewer>(reportsOf(env), &f);
            // A file that fails to open brings a message, and the viewer still opens without it.
            if (!file.isEmpty() && !viewer->openPageFile(file))
                reportsOf(env).msgbox(QStringLiteral("W") + store::uiText(env.g.english(), "檔案無法開啟:%1", "The file cannot be opened: %1").arg(file));
            return std::unique_ptr<ReportPreviewWindow>(std::move(viewer));
        });
    });
}

} // namespace vn::reporting
