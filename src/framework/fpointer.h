#pragma once
// `fpointer`: the record navigator (placed as `fpointer1`): first, previous,
// next and last record of the header cursor, and the screen's browse list.
// After a move it requeries the detail views so their grids show the lines
// of the record reached. A view-based header is requeried before the moves,
// so rows other stations stored come into view.

#include "framework/rightbutton.h"

#include <QWidget>
#include <array>
#include <functional>

namespace vn::store {
class Cursor;
}

namespace vn::framework {

class StdForms;

class FPointer : public QWidget {
    Q_OBJECT
public:
    explicit FPointer(StdForms& form, QWidget* parent = nullptr, const QString& name = QStringLiteral("fpointer1"));

    QString ptablename = QStringLiteral("outp_v");
    QString pmainkey = QStringLiteral("ctmno");
    bool pviewdbf = false;
    bool potom = false;
    std::array<QString, 10> pitemtables{QStringLiteral("opitem_v")};
    QString pgridname = QStringLiteral("form1.xbrowse1");
    QString pformname = QStringLiteral("form1");

    // The screen's browse list (cTfilebrs, the key variable): supplied by the screen.
    std::function<void()> browseHandler;

    RightButton* topbtn() const { return m_buttons[0]; }
    RightButton* backbtn() const { return m_buttons[1]; }
    RightButton* nextbtn() const { return m_buttons[2]; }
    RightButton* endbtn() const { return m_buttons[3]; }
    RightButton* browbtn() const { return m_buttons[4]; }

    // 1 at the first record, 2 at the last, 3 in between; others change nothing.
    void onoffbtn(int mode);

    bool topClick();
    bool backClick();
    bool nextClick();
    bool endClick();
    void browClick();

    // Requeries every detail view and puts each on its first row (public for
    // the browse handlers of screens).
    void requeryDetails();

private:
    store::Cursor* header() const;
    bool endMove(bool last);
    void afterMove();
    // Finds the current record again by pmainkey after a requery.
    bool refind(store::Cursor* c);

    StdForms& m_form;
    std::array<RightButton*, 5> m_buttons{};
};

} // namespace vn::framework
