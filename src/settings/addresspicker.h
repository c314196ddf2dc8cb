#pragma once
// `getaddr` ("地址輸入法"): composes an address from the tree, one level at a
// time, plus word buttons and typing; answers the text on OK, the empty
// string on cancel. Callers append the answer to their trimmed field:
//
//   const QString added = registry.openModal(env, "getaddr").toString();
//
// `seekcity1` ("縣市資料瀏覽"): the rows of one level as its caller gives
// them (addressRowsArgument), answering the pick string or "NOSHOW".

#include "framework/stdforms.h"
#include "settings/addresstree.h"

#include <functional>

class QLineEdit;
class QTableWidget;

namespace vn::settings {

class SeekCity1 : public framework::StdForms {
    Q_OBJECT
public:
    explicit SeekCity1(framework::FormEnv& env);
    QTableWidget* grid1() const { return m_grid; }
    const QList<AddressRow>& rows() const { return m_rows; }
    void setRows(QList<AddressRow> rows);
    void pick(int row);
    void pickCurrent();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QTableWidget* m_grid;
    QList<AddressRow> m_rows;
};

class GetAddr : public framework::StdForms {
    Q_OBJECT
public:
    explicit GetAddr(framework::FormEnv& env);
    QLineEdit* text1() const { return m_box; }
    const AddressComposer& composer() const { return m_composer; }

    void levelButton(AddressLevel level);
    void wordButton(const QString& word);
    void ok();
    void cancel();

    // Shows one level's rows and answers the pick string; the registry's
    // `seekcity1` when unset.
    std::function<QString(const QList<AddressRow>& rows)> chooseRow;

protected:
    void afterStart(const QVariantList& args) override;

private:
    void showText();
    QLineEdit* m_box;
    AddressComposer m_composer;
};

void registerAddressScreens(framework::ScreenRegistry& registry);

} // namespace vn::settings
