#pragma once
// The touch sales screen's modal windows: finger-sized, worked by the
// on-screen keypad (a keyboard or scanner still types into them), each
// answering exactly what its calling touch takes back (TouchDialogs). A
// message on a touch screen shows its buttons at finger size as well.
//
// `run` shows a window until it closes (exec); tests replace it with a
// function that touches the window's buttons and returns.

#include "store/result.h"
#include "touch/sales/touchdialogs.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QVBoxLayout;

namespace vn::store {
class Store;
}

namespace vn::touch {

struct TouchHost;
class TouchKeypad;

// A window of the touch screen: a caption, its body, an optional keypad and
// the large buttons "確定" (`ok`) and "取消" (`cancel`).
class FingerWindow : public QDialog {
    Q_OBJECT
public:
    FingerWindow(const QString& name, const QString& caption, QWidget* parent, bool withKeypad, bool withOk = true);
    QVBoxLayout* body() const { return m_body; }
    TouchKeypad* keypad() const { return m_keypad; }
    // A labelled entry field the keypad types into.
    QLineEdit* field(const QString& name, const QString& label, const QString& value);
    // A large button in the body that closes the window with `code`.
    QPushButton* choice(const QString& name, const QString& caption, int code);
    // Finishes the layout (finger sizes, no context menus).
    void finish();

private:
    QVBoxLayout* m_body = nullptr;
    TouchKeypad* m_keypad = nullptr;
    bool m_withOk;
};

class TouchWindows : public TouchDialogs {
public:
    TouchWindows(QWidget* parent, store::Store& store);
    // The host whose order the set-goods window adds to.
    void setHost(TouchHost& host) { m_host = &host; }

    std::function<void(QDialog&)> run = [](QDialog& d) { d.exec(); };
    // The goods the touch under way is for (the set-goods window lists its parts).
    std::function<QString()> touchedGoods;

    // A message of any kind ("S…", "Y…") with finger-sized buttons; the answer code.
    int message(const QString& text);

    void tell(const QString& message) override { (void)this->message(message); }  // unused
    AddOnAnswer getitemg(const AddOnOffer& offer) override;
    QString lookpgood(const QList<UnitRow>& units, const QString& code) override;
    void bomadd(int key) override;
    int peopleadd() override;
    Decimal gettare() override;
    ProcessAnswer prbom1(bool kiosk, QList<ProcessStep>& steps) override;
    QString getpromo(const QList<PairingRow>& offered) override;
    bool borrowadd(const QString& goodno, const QString& ctmno, bool lChkmark) override;
    bool retboradd(const QString& goodno, const QString& ctmno, const QString& tradeno, bool lChkmark) override;
    std::optional<Decimal> getcash(const CashOffer& offer) override;

    // The loan and return writes of the two windows, each one transaction.
    static store::Status recordLoan(store::Store& st, const QString& goodno, const QString& ctmno,
                                    const QString& tradeno, const QDate& bedate);
    static store::Status recordReturn(store::Store& st, const QString& goodno);

private:
    // A number typed in a field: nullopt (after telling) when it is not one.
    std::optional<Decimal> number(const QLineEdit* field);
    QWidget* m_parent;
    TouchHost* m_host = nullptr;
    store::Store& m_store;
};

} // namespace vn::touch
