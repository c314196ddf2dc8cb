#pragma once
// `counter` ("櫃檯作業"), a thin face over FrontCounter: the six search
// fields under "查詢資料輸入視窗", the customer's shown values, and the
// buttons that open every form for him (counter.h says what each tests).
// F5 goes to "客戶代號", F7 to "客戶名稱"; double-click or F2 on the
// customer, order and course fields opens their picker.

#include "courses/counter.h"
#include "framework/stdforms.h"

#include <QHash>
#include <memory>

class QLineEdit;
class QPushButton;

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::courses {

class CounterForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CounterForm(framework::FormEnv& env);
    ~CounterForm() override;

    FrontCounter& counter() { return *m_counter; }
    QLineEdit* search(CounterField field) const { return m_search.value(int(field)); }
    // A shown value by its field name ("ctmname", "unpaid", "points" …).
    QLineEdit* shown(const QString& name) const { return m_shown.value(name); }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }

    // The field left with its text: false when the entry is refused.
    bool leave(CounterField field);
    // The field's picker (double-click, F2).
    void pick(CounterField field);
    // A button: its tests, then its window for the current customer.
    void press(const QString& name);

protected:
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(CounterField field, const store::Result<CounterAnswer>& a);
    void showCustomer();
    CounterChoosers choosers();

    std::unique_ptr<FrontCounter> m_counter;
    QHash<int, QLineEdit*> m_search;
    QHash<QString, QLineEdit*> m_shown;
    QHash<QString, QPushButton*> m_buttons;
    int m_skipCheck = -1;   // the field whose next leave follows its picker
};

void registerCounter(framework::ScreenRegistry& registry);

} // namespace vn::courses
