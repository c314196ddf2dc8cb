/*
 * Builds the totals row that closes an exported spreadsheet list and registers its builder by name
 * with the list export.
 */
#include "trade/reports/listendsteps.h"

#include "reporting/listexport.h"
#include "store/texts.h"

namespace vn::trade::reports {

std::function<void(reporting::ListRun&)> pctmtott_e(const QVariantMap& variables)
{
    // Captured by value below, so the step can outlive variables; an absent nFuntot gives an empty
    // list and thus blank cells.
    const QVariantList texts = variables.value(QStringLiteral("nFuntot")).toList();
    return [texts](reporting::ListRun& run) {
        run.session().msgbox(store::uiText(run.session().globals().english(), "C MS.Excel資料轉檔中,處理 [ 合計 ] 請稍待...........",
                                           "C MS.Excel data conversion, [ Total ] please wait..........."));
        QString row = QStringLiteral("#");
        for (int i = 0; i < run.columns.size(); ++i) {
            const reporting::ListColumn& c = run.columns[i];
            // A '#' would end the cell in the row text.
            const QString text = i == 0 ? QStringLiteral("合計：") : texts.value(i).toString().trimmed().replace(u'#', u'＃');
            // A column of size 8 yields its fs, then ",08,@", the text and a closing '#'. Index 0
            // of texts is passed over, as the heading takes column 1.
            row += c.fs + u',' + QString::number(c.size).rightJustified(2, u'0') + QStringLiteral(",@") + text + u'#';
        }
        run.listdata(int(run.columns.size()), row, 3);
    };
}

void registerListEndSteps() { reporting::registerListEndStep(QStringLiteral("pctmtott_e"), pctmtott_e); }

} // namespace vn::trade::reports
